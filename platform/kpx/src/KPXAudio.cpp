#include "KPXAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace NKPXAudio {

namespace {

bool g_open = false;

}  // namespace

bool Open()
{
    if (g_open)
        return true;
    const char* wanted = std::getenv("TM2_AUDIO");
    if (!wanted || std::strcmp(wanted, "sdl") != 0)
        return false;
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

void Close()
{
    if (!g_open)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

bool IsOpen()
{
    return g_open;
}

std::uintptr_t Load(const std::string& bytes)
{
    if (!g_open || bytes.empty() || bytes.size() > 0x7FFFFFFFu)
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    return reinterpret_cast<std::uintptr_t>(chunk);
}

void Free(std::uintptr_t chunk)
{
    if (!chunk)
        return;
    // A chunk must not be freed while a channel plays it.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_GetChunk(c) == reinterpret_cast<Mix_Chunk*>(chunk))
            Mix_HaltChannel(c);
    Mix_FreeChunk(reinterpret_cast<Mix_Chunk*>(chunk));
}

int Play(std::uintptr_t chunk, int volume, int pan)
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

void Halt(int channel)
{
    if (g_open && channel >= 0)
        Mix_HaltChannel(channel);
}

bool Playing(int channel)
{
    return g_open && channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace NKPXAudio
