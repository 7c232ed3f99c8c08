// The audible output of the media plug-in (KPXAudio.so, a module): samples decoded (WAV, OGG)
// and mixed by SDL2_mixer. The plug-in loads it from the program's folder only when TM2_AUDIO
// is "sdl" (the program sets it when it shows a window and nothing else was asked), so that
// headless runs and tests never load SDL2_mixer.
#pragma once

#include <cstddef>
#include <cstdint>

#define KPXAUDIO_EXPORT __attribute__((visibility("default")))

extern "C" {
// Opens the audio device; false when it is not wanted (TM2_AUDIO) or cannot be opened.
KPXAUDIO_EXPORT bool KPXAudioOpen();
KPXAUDIO_EXPORT void KPXAudioClose();
KPXAUDIO_EXPORT bool KPXAudioIsOpen();
// A decoded sample of the file's bytes, or 0.
KPXAUDIO_EXPORT std::uintptr_t KPXAudioLoad(const char* data, std::size_t size);
KPXAUDIO_EXPORT void KPXAudioFree(std::uintptr_t chunk);
// Volume 0-255, pan -255 (left) to 255 (right); the channel or -1.
KPXAUDIO_EXPORT int KPXAudioPlay(std::uintptr_t chunk, int volume, int pan);
KPXAUDIO_EXPORT void KPXAudioHalt(int channel);
// Volume (0-255) and pan of a channel that plays.
KPXAUDIO_EXPORT void KPXAudioSetVolume(int channel, int volume, int pan);
// The mixer volume (0-128) a channel plays at, or -1.
KPXAUDIO_EXPORT int KPXAudioVolume(int channel);
// The device opened ("driver 'pulseaudio', 44100 Hz, 2 channels"), or why none could be; a
// zero-terminated text of at most size bytes.
KPXAUDIO_EXPORT void KPXAudioDescribe(char* text, std::size_t size);
KPXAUDIO_EXPORT bool KPXAudioPlaying(int channel);
}
