#include "KPXAudioOutput.h"
#include "Win32Float.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool g_open = false;

// A RIFF WAVE file whose chunk claims more bytes than the file holds (a file cut short, or a
// damaged header): the decoder would allocate what the chunk claims, gigabytes for a damaged
// header. The chunk is cut to the bytes there are, in a copy; true when the copy was made.
bool CutWaveToItsBytes(const unsigned char* data, std::size_t size, std::vector<unsigned char>& copy)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint64_t length = static_cast<std::uint64_t>(data[at + 4]) | static_cast<std::uint64_t>(data[at + 5]) << 8 |
                                     static_cast<std::uint64_t>(data[at + 6]) << 16 | static_cast<std::uint64_t>(data[at + 7]) << 24;
        if (at + 8 + length > size) {
            const std::size_t there = size - at - 8;
            copy.assign(data, data + size);
            for (int i = 0; i < 4; ++i)
                copy[at + 4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(there >> (8 * i));
            return true;
        }
        at += static_cast<std::size_t>(8 + length + (length & 1u));  // chunks are padded to an even size
    }
    return false;
}

}  // namespace

extern "C" {

KPXAUDIO_EXPORT bool KPXAudioOpen()
{
    if (g_open)
        return true;
    const char* wanted = std::getenv("TM2_AUDIO");
    if (!wanted || std::strcmp(wanted, "sdl") != 0)
        return false;
    // Audio brings SDL's event loop with it, whose signal handlers turn SIGINT and SIGTERM into
    // quit events; without a window nobody reads those, so the signals keep their own meaning.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's mixing thread starts with the floating-point mask it is started with: the masked
    // one its own arithmetic relies on, not the game's traps.
    const NWin32::CMaskedFloatTraps masked;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(32);
    g_open = true;
    return true;
}

KPXAUDIO_EXPORT void KPXAudioClose()
{
    if (!g_open)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

KPXAUDIO_EXPORT bool KPXAudioIsOpen()
{
    return g_open;
}

KPXAUDIO_EXPORT std::uintptr_t KPXAudioLoad(const char* data, std::size_t size)
{
    if (!g_open || !data || size == 0 || size > 0x7FFFFFFFu)
        return 0;
    std::vector<unsigned char> cut;
    if (CutWaveToItsBytes(reinterpret_cast<const unsigned char*>(data), size, cut))
        data = reinterpret_cast<const char*>(cut.data());
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw)
        return 0;
    // The stream is closed here whatever the decoder made of it: SDL2_mixer leaves it open on
    // some of its refusals when asked to close it itself.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return reinterpret_cast<std::uintptr_t>(chunk);
}

KPXAUDIO_EXPORT void KPXAudioFree(std::uintptr_t chunk)
{
    if (!chunk)
        return;
    // A chunk must not be freed while a channel plays it.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_GetChunk(c) == reinterpret_cast<Mix_Chunk*>(chunk))
            Mix_HaltChannel(c);
    Mix_FreeChunk(reinterpret_cast<Mix_Chunk*>(chunk));
}

KPXAUDIO_EXPORT int KPXAudioPlay(std::uintptr_t chunk, int volume, int pan)
{
    if (!g_open || !chunk)
        return -1;
    const int channel = Mix_PlayChannel(-1, reinterpret_cast<Mix_Chunk*>(chunk), 0);
    if (channel < 0)
        return -1;
    Mix_Volume(channel, std::clamp(volume, 0, 255) * MIX_MAX_VOLUME / 255);
    const int p = std::clamp(pan, -255, 255);
    const auto left = static_cast<Uint8>(p > 0 ? 255 - p : 255);
    const auto right = static_cast<Uint8>(p < 0 ? 255 + p : 255);
    Mix_SetPanning(channel, left, right);
    return channel;
}

KPXAUDIO_EXPORT void KPXAudioHalt(int channel)
{
    if (g_open && channel >= 0)
        Mix_HaltChannel(channel);
}

KPXAUDIO_EXPORT bool KPXAudioPlaying(int channel)
{
    return g_open && channel >= 0 && Mix_Playing(channel) != 0;
}

}  // extern "C"
