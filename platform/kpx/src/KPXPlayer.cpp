// The media plug-in: a recording mixer, which tests read, and the audible output through
// SDL2_mixer when it is wanted (KPXAudio).
#include "KPX.h"

#include "KPXAudio.h"

#include "OrvaneArchive.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// What is known of one handle. The playing flag stays set when a sample runs out by itself;
// Sounding adds the time test, so the end needs no timer or callback.
struct Sample {
    std::string file;
    std::string soundClass;
    bool playing = false;
    int volume = 255;
    int pan = 0;
    std::uint32_t parameter = 0;
    std::uintptr_t chunk = 0;  // the decoded sample when the output is open
    int channel = -1;
    int lengthMs = 0;  // 0: not known, the sample plays until it is stopped
    // Sounding subtracts this in unsigned arithmetic, so the clock may wrap in between: a start of
    // 4294967290 and a time of 10 give 16 ms elapsed.
    std::uint32_t start = 0;  // timeGetTime at Play

    // Playing, and (with a known length) not past its end.
    bool Sounding() const { return playing && (lengthMs <= 0 || timeGetTime() - start < std::uint32_t(lengthMs)); }
};

// The chunks before the sound data fit in this much of a file.
constexpr std::uint32_t kHeaderBytes = 4096;

// A sample is decoded whole into memory: a file longer than this (25 minutes of CD sound) is
// not taken, where a damaged or wrong file would ask for gigabytes.
constexpr std::uint32_t kMaxSampleBytes = 256u << 20;

// The file's bytes (at most limit of them) through the archive container.
std::string ReadFile(std::uintptr_t container, const std::string& name, std::uint32_t limit = kMaxSampleBytes)
{
    std::string bytes;
    const arc_file f = arc_CreateFile(container, name.c_str());
    if (!f)
        return bytes;
    bytes.resize(std::min(arc_FileLength(f), limit));
    // Cut to what was really read, so that a short read leaves no tail of zero bytes to be taken
    // for sound.
    bytes.resize(arc_Read(f, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    arc_ReleaseFile(f);
    return bytes;
}

std::uint32_t FileLength(std::uintptr_t container, const std::string& name)
{
    const arc_file f = arc_CreateFile(container, name.c_str());
    if (!f)
        return 0;
    const std::uint32_t length = arc_FileLength(f);
    arc_ReleaseFile(f);
    return length;
}

// Keeps the samples, class volumes and call log under one mutex, and drives the audible output
// alongside. The private helpers do not lock: they run with m_mutex held by the public method, and
// taking it again would deadlock. The log and the stored values are kept whether or not an output
// is open.
class CSound final : public NKPX::ISound {
public:
    NKPX::SampleHandle CreateSample(const char* file, const char* soundClass) override
    {
        std::lock_guard lock(m_mutex);
        const std::string f = file ? file : "";
        // A missing file uses up no handle, but the failed call is still logged.
        if (!arc_Exists(m_container, f.c_str())) {
            Record("CreateSample " + f + " -> 0");
            return 0;
        }
        // Handles count up from 1 and are not reused by this object, so 0 can mean failure and a
        // released handle finds nothing.
        const NKPX::SampleHandle h = m_next++;
        Sample& sample = m_samples[h];
        sample.file = f;
        sample.soundClass = soundClass ? soundClass : "";
        // Opening is tried here too, so samples can be heard without OpenDriver. The length is
        // looked up only once the output is open; a file over the limit gets a handle and a length
        // but no chunk, and so plays silently.
        if (NKPXAudio::Open() && FileLength(m_container, f) <= kMaxSampleBytes) {
            const std::string bytes = ReadFile(m_container, f);
            sample.chunk = NKPXAudio::Load(bytes);
            sample.lengthMs = NKPX::WaveLengthMs(bytes);
        } else {
            // The header is enough, as the length comes from the size the data chunk states:
            // 176400 bytes at a byte rate of 176400 give 1000 ms. Other formats give 0 and count
            // as playing until stopped.
            sample.lengthMs = NKPX::WaveLengthMs(ReadFile(m_container, f, kHeaderBytes));
        }
        Record("CreateSample " + f + " " + (soundClass ? soundClass : "") + " -> " + std::to_string(h));
        return h;
    }
    void ReleaseSample(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        // The chunk must go before the entry, which holds the only copy of its handle here. An
        // unknown handle changes nothing but is logged.
        if (Sample* s = Find(sample))
            NKPXAudio::Free(s->chunk);
        m_samples.erase(sample);
        Record("ReleaseSample " + std::to_string(sample));
    }
    bool Play(NKPX::SampleHandle sample) override
    {
        std::lock_guard lock(m_mutex);
        Sample* s = Find(sample);
        // An unknown sample or a disabled plug-in leaves the state alone; the call is logged with
        // the reason and returns false.
        if (s && m_enabled) {
            s->playing = true;
            s->start = timeGetTime();
            // The earlier channel is halted first, so playing a sample again restarts it instead
            // of sounding twice. With the output closed the new channel is -1, and the sample
            // still counts as playing by its flag and length.
            NKPXAudio::Halt(s->channel);
            s->channel = NKPXAudio::Play(s->chunk, Heard(*s), s->pan);
        }
        // The logged volume is the sample's own, not scaled by its class.
        Record("Play " + std::to_string(sample) +
               (s ? " " + s->file + " volume=" + std::to_string(s->volume) + " pan=" + std::to_string(s->pan) +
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
            // Forgetting the channel keeps a later halt or volume change off another sound that is
            // given the same number.
            s->channel = -1;
        }
        Record("Stop " + std::to_string(sample));
        // True for a known sample, even one that was not playing.
        return s != nullptr;
    }
    bool IsPlaying(NKPX::SampleHandle sample) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_samples.find(sample);
        return it != m_samples.end() && it->second.Sounding();
    }
    bool IsPaused(NKPX::SampleHandle) const override { return false; }
    void SetVolume(NKPX::SampleHandle sample, int volume) override
    {
        std::lock_guard lock(m_mutex);
        if (Sample* s = Find(sample)) {
            // The stored value is clamped but the log keeps what was asked for: 300 is stored as
            // 255 and logged as 300.
            s->volume = std::clamp(volume, 0, 255);
            Apply(*s);
        }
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
        if (Sample* s = Find(sample)) {
            s->pan = std::clamp(pan, -255, 255);
            Apply(*s);
        }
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
        // Kept by name, so a class can be set before it has samples; those created later pick it
        // up through Heard.
        m_classVolumes[c] = std::clamp(volume, 0, 255);
        for (auto& [handle, s] : m_samples)
            if (s.soundClass == c)
                Apply(s);
        Record("SetClassVolume " + c + " " + std::to_string(volume));
    }
    int GetClassVolume(const char* soundClass) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_classVolumes.find(soundClass ? soundClass : "");
        // A class that was never set is at full volume, the same default Heard uses.
        return it == m_classVolumes.end() ? 255 : it->second;
    }
    void SetContainer(std::uintptr_t container) override
    {
        std::lock_guard lock(m_mutex);
        // Matters for samples created from now on; existing ones have already been read. This call
        // is not logged.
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
            // This has to run while the output is open, since NKPXAudio::Free does nothing
            // afterwards. Zeroing the chunk keeps a later ReleaseSample from freeing it again.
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

    // The mixer volume the sample sounds at, or -1.
    int HeardVolume(NKPX::SampleHandle sample)
    {
        std::lock_guard lock(m_mutex);
        const Sample* s = Find(sample);
        return s && NKPXAudio::Playing(s->channel) ? NKPXAudio::Volume(s->channel) : -1;
    }

    void Enable(bool on)
    {
        std::lock_guard lock(m_mutex);
        // Turning it off makes later Play calls fail; samples that already sound go on.
        m_enabled = on;
        Record(std::string("EnableKPX ") + (on ? "1" : "0"));
    }

private:
    // The volume heard: the sample's own times its class's.
    int Heard(const Sample& s) const
    {
        const auto cls = m_classVolumes.find(s.soundClass);
        // Multiplied before dividing, or the integer division would lose the fraction: 128 in a
        // class at 128 gives 16384 / 255 = 64. A class at 255 leaves the volume as it is.
        return s.volume * (cls == m_classVolumes.end() ? 255 : cls->second) / 255;
    }
    // A sample that sounds follows its volume, pan and class volume at once (a fade moves the
    // volume while it plays).
    void Apply(const Sample& s)
    {
        // A sample that is not playing needs no call, as its next Play passes the stored values.
        if (s.playing && s.channel >= 0)
            NKPXAudio::SetVolume(s.channel, Heard(s), s.pan);
    }
    // The pointer stays good until its own entry is erased, as a map does not move its elements;
    // use it only while the lock is held.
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
// Counts the starts and is not lowered by an exit, unlike g_users, which holds the starts not yet
// ended.
int g_starts = 0;
int g_users = 0;

// Reads four bytes, lowest first, so neither alignment nor the machine's byte order matters: 44 AC
// 00 00 in hex gives 44100. The caller must make sure that at + 3 is inside the block.
std::uint32_t U32At(const unsigned char* b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

class CPlayer final : public NKPX::IPlayer {
public:
    static constexpr std::uint32_t kSettingsSize = 528;

    bool OpenDriver(void*, const char* driver, const void* settings, std::uint32_t size) override
    {
        std::lock_guard lock(m_mutex);
        const std::string name = driver ? driver : "";
        std::string line = "OpenDriver " + name;
        // The size is tested before the block is read; the last field, at 524, ends exactly at
        // 528.
        bool ok = name == "KPX.Miles" && settings && size == kSettingsSize;
        if (ok) {
            const auto* b = static_cast<const unsigned char*>(settings);
            // The bound stops a folder text that fills all 512 bytes without a terminator from
            // running on into the rate.
            const std::string folder(reinterpret_cast<const char*>(b), strnlen(reinterpret_cast<const char*>(b), 512));
            const std::uint32_t rate = U32At(b, 512), bits = U32At(b, 516), channels = U32At(b, 524);
            line += " folder=" + folder + " rate=" + std::to_string(rate) + " bits=" + std::to_string(bits) +
                    " stereo=" + std::to_string(b[520]) + " channels=" + std::to_string(channels);
            // A rate of 44100 with 16 bits and 32 channels passes, while a rate of 96000 fails.
            // The stereo byte is logged but not tested.
            ok = rate >= 8000 && rate <= 48000 && (bits == 8 || bits == 16) && channels >= 1 && channels <= 256;
        }
        // A refused call also marks a driver opened earlier as not open.
        m_open = ok;
        m_log.push_back(line + (ok ? " -> 1" : " -> 0"));
        // The driver brings the audible output with it when it is wanted.
        if (ok)
            NKPXAudio::Open();
        // The result speaks for the settings alone; an audible output that is off or fails to open
        // does not change it.
        return ok;
    }
    bool IsDriverOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    void SetArchive(std::uintptr_t container) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_log.push_back(container ? "SetArchive" : "SetArchive none");
        }
        // Called after the player's lock is released, so the two objects' mutexes are not held
        // together. CreateSample reads from the container kept there.
        if (g_sound)
            g_sound->SetContainer(container);
    }
    std::vector<std::string> CallLog() const override
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

private:
    mutable std::mutex m_mutex;
    bool m_open = false;
    std::vector<std::string> m_log;
};

std::unique_ptr<CPlayer> g_player;

}  // namespace

// The first start makes both objects and later ones hand out the same pair, so callers share
// samples, volumes and logs. Any of the three slots may be null.
extern "C" __attribute__((visibility("default"))) bool InitKPXPlayer(void** first, NKPX::ISound** sound, void** third)
{
    if (!g_sound)
        g_sound = std::make_unique<CSound>();
    if (!g_player)
        g_player = std::make_unique<CPlayer>();
    ++g_starts;
    ++g_users;
    // The cast comes before the pointer becomes void*, so the slot holds the address of the
    // interface and can be cast back to NKPX::ISound*.
    if (first)
        *first = static_cast<NKPX::ISound*>(g_sound.get());
    if (sound)
        *sound = g_sound.get();
    if (third)
        *third = static_cast<NKPX::IPlayer*>(g_player.get());
    return true;
}

// Ends one start: the caller's slots are cleared; the last end closes the plug-in.
extern "C" __attribute__((visibility("default"))) bool ExitKPXPlayer(void** first, NKPX::ISound** sound, void** third)
{
    if (first)
        *first = nullptr;
    if (sound)
        *sound = nullptr;
    if (third)
        *third = nullptr;
    // With two users the count drops to 1 and the plug-in stays; with one it drops to 0 and the
    // teardown follows. Without a start the count stays at 0 instead of going negative, and the
    // teardown finds nothing to free.
    if (g_users > 0 && --g_users > 0)
        return true;
    // The order matters: the chunks are freed first, because CSound's destructor does not do it
    // and the output must still be open, then the objects go, then the output closes.
    if (g_sound)
        g_sound->FreeAudio();
    g_sound.reset();
    g_player.reset();
    NKPXAudio::Close();
    return true;
}

extern "C" __attribute__((visibility("default"))) void EnableKPX(bool on)
{
    // Without a start this is ignored and not remembered: a new sound object begins enabled.
    if (g_sound)
        g_sound->Enable(on);
}

extern "C" __attribute__((visibility("default"))) int KPXStartCalls()
{
    return g_starts;
}

// The audible output's state: the device opened, or why there is none.
extern "C" __attribute__((visibility("default"))) void KPXAudioStatus(char* text, std::size_t size)
{
    if (!text || size == 0)
        return;
    const std::string state = NKPXAudio::Describe();
    // One byte is kept for the terminator, so a buffer of 8 gets at most 7 characters and longer
    // text is cut.
    const std::size_t n = std::min(state.size(), size - 1);
    std::memcpy(text, state.data(), n);
    text[n] = '\0';
}

// Whether anything is heard: the audible output is open.
extern "C" __attribute__((visibility("default"))) bool KPXAudioIsHeard()
{
    return NKPXAudio::IsOpen();
}

// Whether the sample is sounding through the audible output (false while it is closed).
extern "C" __attribute__((visibility("default"))) bool KPXSampleAudible(NKPX::SampleHandle sample)
{
    return g_sound && g_sound->Audible(sample);
}

// The mixer volume (0-128) the sample sounds at through the audible output, or -1.
extern "C" __attribute__((visibility("default"))) int KPXSampleHeardVolume(NKPX::SampleHandle sample)
{
    // No sound object gives -1, the same answer as for an unknown or silent sample.
    return g_sound ? g_sound->HeardVolume(sample) : -1;
}
