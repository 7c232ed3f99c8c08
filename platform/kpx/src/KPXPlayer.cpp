// The media plug-in: a recording mixer, which tests read, and the audible output through
// SDL2_mixer when it is wanted (KPXAudio).
#include "KPX.h"

#include "KPXAudio.h"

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
    std::uintptr_t chunk = 0;  // the decoded sample when the output is open
    int channel = -1;
};

// The file's bytes through the archive container.
std::string ReadFile(std::uintptr_t container, const std::string& name)
{
    std::string bytes;
    const arc_file f = arc_CreateFile(container, name.c_str());
    if (!f)
        return bytes;
    bytes.resize(arc_FileLength(f));
    bytes.resize(arc_Read(f, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    arc_ReleaseFile(f);
    return bytes;
}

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
        m_samples[h] = Sample{f, soundClass ? soundClass : "", false, 255, 0, 0, 0, -1};
        if (NKPXAudio::Open())
            m_samples[h].chunk = NKPXAudio::Load(ReadFile(m_container, f));
        Record("CreateSample " + f + " " + (soundClass ? soundClass : "") + " -> " + std::to_string(h));
        return h;
    }
    void ReleaseSample(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        if (Sample* s = Find(sample))
            NKPXAudio::Free(s->chunk);
        m_samples.erase(sample);
        Record("ReleaseSample " + std::to_string(sample));
    }
    bool Play(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        Sample* s = Find(sample);
        if (s && m_enabled) {
            s->playing = true;
            const auto cls = m_classVolumes.find(s->soundClass);
            const int classVolume = cls == m_classVolumes.end() ? 255 : cls->second;
            NKPXAudio::Halt(s->channel);
            s->channel = NKPXAudio::Play(s->chunk, s->volume * classVolume / 255, s->pan);
        }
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
        if (s) {
            s->playing = false;
            NKPXAudio::Halt(s->channel);
            s->channel = -1;
        }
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

    // Frees every decoded sample (before the output closes).
    void FreeAudio()
    {
        std::lock_guard lock(m_mutex);
        for (auto& [handle, s] : m_samples) {
            NKPXAudio::Free(s.chunk);
            s.chunk = 0;
            s.channel = -1;
        }
    }

    // Whether the sample sounds now (the audible output only).
    bool Audible(NKPX::SampleHandle sample)
    {
        std::lock_guard lock(m_mutex);
        const Sample* s = Find(sample);
        return s && NKPXAudio::Playing(s->channel);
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
    if (g_sound)
        g_sound->FreeAudio();
    g_sound.reset();
    NKPXAudio::Close();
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

// Whether the sample is sounding through the audible output (false while it is closed).
extern "C" __attribute__((visibility("default"))) bool KPXSampleAudible(NKPX::SampleHandle sample)
{
    return g_sound && g_sound->Audible(sample);
}
