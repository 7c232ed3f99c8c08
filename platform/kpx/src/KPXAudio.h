// What a person hears of the media plug-in: samples decoded and mixed by SDL2_mixer (WAV and
// OGG). Opened only when TM2_AUDIO is "sdl" (which the program sets when it shows a window;
// tests and headless runs keep to the recording mixer alone); every call does nothing while
// the output is closed.
#pragma once

#include <cstdint>
#include <string>

namespace NKPXAudio {

// Opens the audio device once; false when it is not wanted or cannot be opened.
bool Open();
void Close();
bool IsOpen();

// A decoded sample from the file's bytes, or 0.
std::uintptr_t Load(const std::string& bytes);
void Free(std::uintptr_t chunk);
// Plays the chunk on a free channel: volume 0-255 (already scaled by the class volume), pan
// -255 (left) to 255 (right). The channel, or -1.
int Play(std::uintptr_t chunk, int volume, int pan);
void Halt(int channel);
bool Playing(int channel);
// A playing channel's volume (0-255, already scaled) and pan.
void SetVolume(int channel, int volume, int pan);
// The mixer volume (0-128) of a channel, or -1.
int Volume(int channel);
// The device opened, or why none is.
std::string Describe();

}  // namespace NKPXAudio
