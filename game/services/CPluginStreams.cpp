/*
 * Keeps a table of open streams under numeric handles and runs their playback by the clock:
 * position, pause, fade and end are worked out from timeGetTime, while the sound interface is only
 * told to play, stop or change level. Open comes first; an unknown handle is ignored or answered
 * with zero, false or an empty name. Fades advance and ends are noticed only in Pump, so it must
 * be called regularly. Without a sound interface the same bookkeeping runs on in silence.
 */
#include "services/CPluginStreams.h"

#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"

#include "KPX.h"
#include "OrvaneArchive.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The chunks before the sound data fit in this much of a file we read.
constexpr std::uint32_t kHeaderBytes = 4096;

// The file's first bytes from the data archives; -1 when it is not there.
int ArchiveLength(const std::string& file)
{
    const arc_container container = NVelLib::ArchiveContainer();
    if (!container)
        return -1;
    const arc_file f = arc_CreateFile(container, file.c_str());
    if (!f)
        return -1;
    // Asks for at most 4096 bytes and then cuts the string to what the read returned, so a
    // 300-byte file is parsed as 300 bytes with no zero padding behind it.
    std::string bytes(std::min(arc_FileLength(f), kHeaderBytes), '\0');
    bytes.resize(arc_Read(f, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    arc_ReleaseFile(f);
    return CPluginStreams::WaveLengthMs(bytes);
}

}  // namespace

int CPluginStreams::WaveLengthMs(const std::string& bytes)
{
    return NKPX::WaveLengthMs(bytes);
}

CPluginStreams::CPluginStreams(NKPX::ISound* const* sound, LengthFunction length, std::string sampleClass)
    : m_sound(sound), m_length(length ? std::move(length) : LengthFunction(ArchiveLength)),
      m_class(std::move(sampleClass))
{
}

CPluginStreams::SStream* CPluginStreams::Find(Handle stream)
{
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? nullptr : &it->second;
}

const CPluginStreams::SStream* CPluginStreams::Find(Handle stream) const
{
    const auto it = m_streams.find(stream);
    return it == m_streams.end() ? nullptr : &it->second;
}

CPluginStreams::Handle CPluginStreams::Open(const std::string& file)
{
    // Only a negative length refuses the file. A length of 0 still opens a stream, which the first
    // Pump after Play ends.
    const int length = m_length(file);
    if (length < 0)
        return 0;
    SStream s;
    s.file = file;
    s.length = length;
    // A stream starts silent, so that its first fade is a fade in.
    s.volume = 0;
    // The sample is set to 0 to match s.volume; ApplyVolume skips equal values and could otherwise
    // leave the sample at another level.
    if (NKPX::ISound* sound = Sound()) {
        s.sample = sound->CreateSample(file.c_str(), m_class.c_str());
        if (s.sample)
            sound->SetVolume(s.sample, 0);
    }
    // Handles count up from 1, which leaves 0 free to mean failure.
    const Handle h = m_next++;
    m_streams.emplace(h, std::move(s));
    return h;
}

void CPluginStreams::Release(Handle stream)
{
    SStream* s = Find(stream);
    if (!s)
        return;
    if (s->sample && Sound()) {
        Sound()->Stop(s->sample);
        Sound()->ReleaseSample(s->sample);
    }
    m_streams.erase(stream);
}

float CPluginStreams::Length(Handle stream)
{
    const SStream* s = Find(stream);
    return s ? static_cast<float>(s->length) : 0.0f;
}

float CPluginStreams::Position(Handle stream)
{
    const SStream* s = Find(stream);
    if (!s)
        return 0.0f;
    // While running, the position is the time since start, capped at the length because Pump may
    // notice the end late.
    if (s->playing && !s->paused)
        return static_cast<float>(
            std::min<std::uint32_t>(timeGetTime() - s->start, static_cast<std::uint32_t>(s->length)));
    return static_cast<float>(s->position);
}

void CPluginStreams::Play(Handle stream)
{
    SStream* s = Find(stream);
    if (!s || (s->playing && !s->paused))
        return;
    const std::uint32_t now = timeGetTime();
    if (s->playing && s->paused) {
        // Moves the start back by the part already played: paused at 3000 and resumed at clock
        // 10000, start becomes 7000 and Position goes on from 3000.
        s->start = now - static_cast<std::uint32_t>(s->position);
        s->paused = false;
    } else {
        s->start = now;
        s->position = 0;
        s->playing = true;
    }
    if (s->sample && Sound())
        Sound()->Play(s->sample);
}

void CPluginStreams::Pause(Handle stream)
{
    SStream* s = Find(stream);
    if (!s || !s->playing || s->paused)
        return;
    // Must be read before paused is set, since Position returns the old stored value for a paused
    // stream.
    s->position = static_cast<int>(Position(stream));
    s->paused = true;
    if (s->sample && Sound())
        Sound()->Stop(s->sample);
}

void CPluginStreams::Stop(Handle stream)
{
    SStream* s = Find(stream);
    if (!s)
        return;
    s->playing = s->paused = s->fading = false;
    s->position = 0;
    if (s->sample && Sound())
        Sound()->Stop(s->sample);
}

bool CPluginStreams::IsPlaying(Handle stream)
{
    const SStream* s = Find(stream);
    return s && s->playing;
}

bool CPluginStreams::IsPaused(Handle stream)
{
    const SStream* s = Find(stream);
    return s && s->paused;
}

void CPluginStreams::ApplyVolume(SStream& s, int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == s.volume)
        return;
    s.volume = percent;
    // Scales percent to a range of 0 to 255, rounding down: 50 gives 127.
    if (s.sample && Sound())
        Sound()->SetVolume(s.sample, percent * 255 / 100);
}

void CPluginStreams::SetVolume(Handle stream, int percent)
{
    if (SStream* s = Find(stream)) {
        // A volume set directly ends a running fade, without the fade event.
        s->fading = false;
        ApplyVolume(*s, percent);
    }
}

void CPluginStreams::Fade(Handle stream, int percent, int ms)
{
    SStream* s = Find(stream);
    if (!s)
        return;
    // Only records the fade, starting from the present volume; Pump moves it. A new fade replaces
    // a running one, and ms of 0 or less finishes at the next Pump.
    s->fading = true;
    s->fadeFrom = s->volume;
    s->fadeTo = std::clamp(percent, 0, 100);
    s->fadeStart = timeGetTime();
    s->fadeMs = std::max(ms, 0);
}

void CPluginStreams::SetPan(Handle stream, int pan)
{
    const SStream* s = Find(stream);
    if (s && s->sample && Sound())
        Sound()->SetPan(s->sample, std::clamp(pan, -100, 100) * 255 / 100);
}

void CPluginStreams::SetMasterLevel(int percent)
{
    if (NKPX::ISound* sound = Sound())
        sound->SetClassVolume(m_class.c_str(), std::clamp(percent, 0, 100) * 255 / 100);
}

void CPluginStreams::Connect(Handle stream, EventFunction onEvent)
{
    if (SStream* s = Find(stream))
        s->onEvent = std::move(onEvent);
}

bool CPluginStreams::IsValid(Handle stream)
{
    return Find(stream) != nullptr;
}

int CPluginStreams::Volume(Handle stream) const
{
    const SStream* s = Find(stream);
    return s ? s->volume : 0;
}

const std::string& CPluginStreams::File(Handle stream) const
{
    static const std::string none;
    const SStream* s = Find(stream);
    return s ? s->file : none;
}

void CPluginStreams::Pump()
{
    const std::uint32_t now = timeGetTime();
    std::vector<std::pair<Handle, int>> events;
    for (auto& [h, s] : m_streams) {
        if (s.fading) {
            const std::uint32_t t = now - s.fadeStart;
            if (t >= static_cast<std::uint32_t>(s.fadeMs)) {
                s.fading = false;
                ApplyVolume(s, s.fadeTo);
                events.emplace_back(h, 3);
            } else {
                // Linear between the ends: from 0 to 80 over 1000 ms, the volume at 250 ms is 20.
                // A fadeMs of 0 takes the branch above, so it never divides here.
                ApplyVolume(s, s.fadeFrom + (s.fadeTo - s.fadeFrom) * static_cast<int>(t) / s.fadeMs);
            }
        }
        if (s.playing && !s.paused && now - s.start >= static_cast<std::uint32_t>(s.length)) {
            s.playing = false;
            // Leaves Position at the full length after the end; the next Play starts again from 0.
            s.position = s.length;
            if (s.sample && Sound())
                Sound()->Stop(s.sample);
            events.emplace_back(h, 0);
        }
    }
    // A handler may release streams, this one included: each is looked up again.
    for (const auto& [h, kind] : events) {
        SStream* s = Find(h);
        if (!s || !s->onEvent)
            continue;
        // Calls a copy, because the handler may release the stream and destroy the stored function
        // while it runs.
        const EventFunction onEvent = s->onEvent;
        onEvent(kind, h);
    }
}

CPluginStreams& GetMusicStreams()
{
    static CPluginStreams streams(&NVelLib::g_pKPXSound);
    return streams;
}

CPluginStreams& GetEffectStreams()
{
    // A second object with its own table and count, so equal handles of the two objects mean
    // different streams.
    static CPluginStreams streams(&NVelLib::g_pKPXSound, nullptr, "TM2_SoundEffekte");
    return streams;
}
