// The headless media plug-in: a recording mixer.
#include "KPX.h"

#include "OrvaneArchive.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Sample {
    std::string file;
    std::string soundClass;
    bool playing = false;
    int volume = 255;
    int pan = 0;
    std::uint32_t parameter = 0;
};

class CSound final : public NKPX::ISound {
public:
    NKPX::SampleHandle CreateSample(const char* file, const char* soundClass) override
    {
        std::lock_guard lock(m_mutex);
        const std::string f = file ? file : "";
        if (!arc_Exists(m_container, f.c_str())) {
            Record("CreateSample " + f + " -> 0");
            return 0;
        }
        const NKPX::SampleHandle h = m_next++;
        m_samples[h] = Sample{f, soundClass ? soundClass : "", false, 255, 0, 0};
        Record("CreateSample " + f + " " + (soundClass ? soundClass : "") + " -> " + std::to_string(h));
        return h;
    }
    void ReleaseSample(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        m_samples.erase(sample);
        Record("ReleaseSample " + std::to_string(sample));
    }
    bool Play(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        Sample* s = Find(sample);
        if (s && m_enabled)
            s->playing = true;
        Record("Play " + std::to_string(sample) + (s ? " " + s->file + " volume=" + std::to_string(s->volume) +
                                                           " pan=" + std::to_string(s->pan) +
                                                           " parameter=" + std::to_string(s->parameter)
                                                     : std::string(" unknown")) +
               (m_enabled ? "" : " disabled"));
        return s && m_enabled;
    }
    bool Stop(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        Sample* s = Find(sample);
        if (s)
            s->playing = false;
        Record("Stop " + std::to_string(sample));
        return s != nullptr;
    }
    bool IsPlaying(NKPX::SampleHandle sample) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_samples.find(sample);
        return it != m_samples.end() && it->second.playing;
    }
    bool IsPaused(NKPX::SampleHandle) const override { return false; }
    void SetVolume(NKPX::SampleHandle sample, int volume) override
    {
        std::lock_guard lock(m_mutex);
        if (Sample* s = Find(sample))
            s->volume = std::clamp(volume, 0, 255);
        Record("SetVolume " + std::to_string(sample) + " " + std::to_string(volume));
    }
    int GetVolume(NKPX::SampleHandle sample) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_samples.find(sample);
        return it == m_samples.end() ? 0 : it->second.volume;
    }
    void SetPan(NKPX::SampleHandle sample, int pan) override
    {
        std::lock_guard lock(m_mutex);
        if (Sample* s = Find(sample))
            s->pan = std::clamp(pan, -255, 255);
        Record("SetPan " + std::to_string(sample) + " " + std::to_string(pan));
    }
    int GetPan(NKPX::SampleHandle sample) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_samples.find(sample);
        return it == m_samples.end() ? 0 : it->second.pan;
    }
    void SetPlayParameter(NKPX::SampleHandle sample, std::uint32_t parameter) override
    {
        std::lock_guard lock(m_mutex);
        if (Sample* s = Find(sample))
            s->parameter = parameter;
        Record("SetPlayParameter " + std::to_string(sample) + " " + std::to_string(parameter));
    }
    void SetClassVolume(const char* soundClass, int volume) override
    {
        std::lock_guard lock(m_mutex);
        const std::string c = soundClass ? soundClass : "";
        m_classVolumes[c] = std::clamp(volume, 0, 255);
        Record("SetClassVolume " + c + " " + std::to_string(volume));
    }
    int GetClassVolume(const char* soundClass) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_classVolumes.find(soundClass ? soundClass : "");
        return it == m_classVolumes.end() ? 255 : it->second;
    }
    void SetContainer(std::uintptr_t container) override
    {
        std::lock_guard lock(m_mutex);
        m_container = container;
    }
    std::vector<std::string> CallLog() const override
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    void ClearCallLog() override
    {
        std::lock_guard lock(m_mutex);
        m_log.clear();
    }

    void Enable(bool on)
    {
        std::lock_guard lock(m_mutex);
        m_enabled = on;
        Record(std::string("EnableKPX ") + (on ? "1" : "0"));
    }

private:
    Sample* Find(NKPX::SampleHandle h)
    {
        const auto it = m_samples.find(h);
        return it == m_samples.end() ? nullptr : &it->second;
    }
    void Record(std::string line) { m_log.push_back(std::move(line)); }

    mutable std::mutex m_mutex;
    std::map<NKPX::SampleHandle, Sample> m_samples;
    std::map<std::string, int> m_classVolumes;
    std::vector<std::string> m_log;
    NKPX::SampleHandle m_next = 1;
    std::uintptr_t m_container = 0;
    bool m_enabled = true;
};

std::unique_ptr<CSound> g_sound;
int g_starts = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) bool InitKPXPlayer(void** first, NKPX::ISound** sound, void** third)
{
    if (!g_sound)
        g_sound = std::make_unique<CSound>();
    ++g_starts;
    if (first)
        *first = nullptr;
    if (sound)
        *sound = g_sound.get();
    if (third)
        *third = nullptr;
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ExitKPXPlayer(void**, NKPX::ISound** sound, void**)
{
    if (sound)
        *sound = nullptr;
    g_sound.reset();
    return true;
}

extern "C" __attribute__((visibility("default"))) void EnableKPX(bool on)
{
    if (g_sound)
        g_sound->Enable(on);
}

extern "C" __attribute__((visibility("default"))) int KPXStartCalls()
{
    return g_starts;
}
