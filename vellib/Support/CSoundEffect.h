// A sound effect: the resource of type 3, a sample of the media plug-in's sound interface
// described by a sound file (the 328-byte SH_SND record: sample file, volume, pan, play
// parameter). Drawables play their button sounds with it. A missing or damaged file gives a
// silent sound effect.
#pragma once

#include "Support/CManagedRes.h"

#include <cstdint>

namespace NVelLib {

class CSoundEffect : public CManagedRes {
public:
    static constexpr std::uint32_t RecordSize = 328;
    // The sound class of every effect; its volume is the effects' master volume.
    static constexpr const char* SoundClass = "vel_soundeffect_class";

    CSoundEffect();
    ~CSoundEffect() override;

    bool LoadRes(const char* name, const void* data) override;
    bool SaveRes(const char*) override { return false; }
    void Unload() override { Reset(); }

    // Stops and releases the sample; volume 100, pan 0, play parameter 0.
    void Reset();
    // Applies the stored volume, pan and play parameter, then starts the sample.
    void Play();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const;
    void SampleVolume(int v);
    int SampleVolume() const;
    void SamplePan(int p);
    int SamplePan() const;
    static void MasterVolume(int v);
    static int MasterVolume();
    // Switches the media plug-in's sound on or off (nothing without the plug-in).
    static void EnableSound(bool on);

    bool HasSample() const { return m_sample != 0; }
    int Volume() const { return m_volume; }
    int Pan() const { return m_pan; }

private:
    std::uintptr_t m_sample = 0;
    std::int32_t m_volume = 100;
    std::int32_t m_pan = 0;
    std::int32_t m_playParameter = 0;
};

}  // namespace NVelLib
