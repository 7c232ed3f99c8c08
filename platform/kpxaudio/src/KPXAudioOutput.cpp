#include "KPXAudioOutput.h"
#include "Win32Float.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool g_open = false;
std::string g_state = "not opened";

// While the device is looked for, the sound libraries below SDL (ALSA, JACK, PulseAudio) write
// their complaints to standard error; the player never sees those, the log gets SDL's reason.
class CQuietStderr {
public:
    CQuietStderr()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~CQuietStderr()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }
    CQuietStderr(const CQuietStderr&) = delete;
    CQuietStderr& operator=(const CQuietStderr&) = delete;

private:
    int m_saved = -1;
};

void Pan(int channel, int pan)
{
    const int p = std::clamp(pan, -255, 255);
    const auto left = static_cast<Uint8>(p > 0 ? 255 - p : 255);
    const auto right = static_cast<Uint8>(p < 0 ? 255 + p : 255);
    Mix_SetPanning(channel, left, right);
}

// A RIFF WAVE file whose chunk claims more bytes than the file holds (a file cut short, or a
// damaged header): the decoder would allocate what the chunk claims, gigabytes for a damaged
// header. The chunk is cut to the bytes there are, in a copy; true when the copy was made.
bool CutWaveToItsBytes(const unsigned char* data, std::size_t size, std::vector<unsigned char>& copy)
{
    // The decoder takes a RIFF file and also a bare "WAVE" without the RIFF header, whose chunks
    // follow its first four bytes.
    std::size_t at = 0;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(data, "WAVE", 4) == 0)
        at = 4;
    else
        return false;
    while (at + 8 <= size) {
        const std::uint64_t length =
            static_cast<std::uint64_t>(data[at + 4]) | static_cast<std::uint64_t>(data[at + 5]) << 8 |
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

// The game's sounds are RIFF WAVE files (also the bare "WAVE" the decoder takes) and MPEG audio
// for the voices (an ID3 tag or a frame's sync bits first). The decoder would also take tracker
// modules and other music formats, where a few damaged bytes make hours of samples (2.6 KB gave
// more than a gigabyte): only the game's two kinds reach it.
bool IsWaveOrMpeg(const unsigned char* data, std::size_t size)
{
    if (size >= 4 && (std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "WAVE", 4) == 0))
        return true;
    if (size >= 3 && std::memcmp(data, "ID3", 3) == 0)
        return true;
    return size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0;
}

}  // namespace

extern "C" {

KPXAUDIO_EXPORT bool KPXAudioOpen()
{
    if (g_open)
        return true;
    const char* wanted = std::getenv("TM2_AUDIO");
    if (!wanted || std::strcmp(wanted, "sdl") != 0) {
        g_state = "sound is off (TM2_AUDIO is not \"sdl\")";
        return false;
    }
    // Audio brings SDL's event loop with it, whose signal handlers turn SIGINT and SIGTERM into
    // quit events; without a window nobody reads those, so the signals keep their own meaning.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's mixing thread starts with the floating-point mask it is started with: the masked
    // one its own arithmetic relies on, not the game's traps.
    const NWin32::CMaskedFloatTraps masked;
    {
        const CQuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            g_state = std::string("no audio device: ") + SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            g_state = std::string("no audio device: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    Mix_AllocateChannels(32);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* device = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetAudioDeviceName(0, 0) : nullptr;
    g_state = std::string("driver '") + (driver ? driver : "?") + "'" +
              (device ? std::string(", device '") + device + "'" : std::string(", its default device")) + ", " +
              std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels";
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
    g_state = "closed";
}

KPXAUDIO_EXPORT bool KPXAudioIsOpen()
{
    return g_open;
}

KPXAUDIO_EXPORT std::uintptr_t KPXAudioLoad(const char* data, std::size_t size)
{
    if (!g_open || !data || size == 0 || size > 0x7FFFFFFFu)
        return 0;
    if (!IsWaveOrMpeg(reinterpret_cast<const unsigned char*>(data), size))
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
    Pan(channel, pan);
    return channel;
}

KPXAUDIO_EXPORT void KPXAudioSetVolume(int channel, int volume, int pan)
{
    if (!g_open || channel < 0 || channel >= Mix_AllocateChannels(-1))
        return;
    Mix_Volume(channel, std::clamp(volume, 0, 255) * MIX_MAX_VOLUME / 255);
    Pan(channel, pan);
}

KPXAUDIO_EXPORT int KPXAudioVolume(int channel)
{
    if (!g_open || channel < 0 || channel >= Mix_AllocateChannels(-1))
        return -1;
    return Mix_Volume(channel, -1);
}

KPXAUDIO_EXPORT void KPXAudioDescribe(char* text, std::size_t size)
{
    if (!text || size == 0)
        return;
    std::snprintf(text, size, "%s", g_state.c_str());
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
