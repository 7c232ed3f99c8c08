/*
 * Loads the sound output module at run time and passes calls on to it through function pointers.
 * Open reads the environment, loads the module, binds its functions and opens the device. The
 * sample and channel calls go through while g_open is set and otherwise give a neutral result, so
 * callers need not test for an open output first. g_state keeps the outcome of the last attempt as
 * text for Describe.
 */
#include "KPXAudio.h"

#include "KPXAudioOutput.h"
#include "Win32System.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace NKPXAudio {

namespace {

// The pointer types are taken from the output's own declarations, so they follow a changed
// signature there. All stay null until Open binds them.
struct SOutput {
    HMODULE module = nullptr;
    decltype(&KPXAudioOpen) open = nullptr;
    decltype(&KPXAudioClose) close = nullptr;
    decltype(&KPXAudioLoad) load = nullptr;
    decltype(&KPXAudioFree) free = nullptr;
    decltype(&KPXAudioPlay) play = nullptr;
    decltype(&KPXAudioHalt) halt = nullptr;
    decltype(&KPXAudioPlaying) playing = nullptr;
    decltype(&KPXAudioSetVolume) setVolume = nullptr;
    decltype(&KPXAudioDescribe) describe = nullptr;
    decltype(&KPXAudioVolume) volume = nullptr;
};

SOutput g_output;
bool g_open = false;
std::string g_state = "not opened";

template <class F>
void Bind(F& f, const char* name)
{
    f = reinterpret_cast<F>(GetProcAddress(g_output.module, name));
}

}  // namespace

bool Open()
{
    if (g_open)
        return true;
    const char* wanted = std::getenv("TM2_AUDIO");
    if (!wanted || std::strcmp(wanted, "sdl") != 0) {
        g_state = "sound is off (TM2_AUDIO is not \"sdl\")";
        return false;
    }
    // From the program's folder only (LoadLibraryA never searches elsewhere).
    if (!g_output.module) {
        // The handle is kept after Close and after a failed open, so a later Open goes straight to
        // the device with the pointers already bound.
        g_output.module = LoadLibraryA("KPXAudio.dll");
        if (!g_output.module) {
            g_state = "no sound output: KPXAudio.so is not in the program's folder";
            return false;
        }
        Bind(g_output.open, "KPXAudioOpen");
        Bind(g_output.close, "KPXAudioClose");
        Bind(g_output.load, "KPXAudioLoad");
        Bind(g_output.free, "KPXAudioFree");
        Bind(g_output.play, "KPXAudioPlay");
        Bind(g_output.halt, "KPXAudioHalt");
        Bind(g_output.playing, "KPXAudioPlaying");
        Bind(g_output.setVolume, "KPXAudioSetVolume");
        Bind(g_output.describe, "KPXAudioDescribe");
        Bind(g_output.volume, "KPXAudioVolume");
    }
    // Checked outside the loading block, so a module found incomplete is refused again on the next
    // Open.
    if (!g_output.open || !g_output.close || !g_output.load || !g_output.free || !g_output.play || !g_output.halt ||
        !g_output.playing || !g_output.setVolume || !g_output.describe || !g_output.volume) {
        g_state = "no sound output: KPXAudio.so lacks its functions";
        return false;
    }
    g_open = g_output.open();
    char text[256];
    // Asked for even when opening failed, so the state text is the module's own answer in both
    // cases.
    g_output.describe(text, sizeof text);
    g_state = text;
    return g_open;
}

void SetVolume(int channel, int volume, int pan)
{
    // A channel of -1, as Play returns when nothing sounds, is passed over.
    if (g_open && channel >= 0)
        g_output.setVolume(channel, volume, pan);
}

int Volume(int channel)
{
    return g_open && channel >= 0 ? g_output.volume(channel) : -1;
}

std::string Describe()
{
    return g_state;
}

void Close()
{
    if (g_open)
        g_output.close();
    g_open = false;
    g_state = "closed";
}

bool IsOpen()
{
    return g_open;
}

std::uintptr_t Load(const std::string& bytes)
{
    return g_open ? g_output.load(bytes.data(), bytes.size()) : 0;
}

void Free(std::uintptr_t chunk)
{
    if (g_open && chunk)
        g_output.free(chunk);
}

int Play(std::uintptr_t chunk, int volume, int pan)
{
    return g_open && chunk ? g_output.play(chunk, volume, pan) : -1;
}

void Halt(int channel)
{
    if (g_open && channel >= 0)
        g_output.halt(channel);
}

bool Playing(int channel)
{
    return g_open && channel >= 0 && g_output.playing(channel);
}

}  // namespace NKPXAudio
