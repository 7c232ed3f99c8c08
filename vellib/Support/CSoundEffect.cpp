/*
 * Plays one plug-in sample with the volume, pan and play parameter read from a sound file. LoadRes
 * fills these and creates the sample, Play sends them to the plug-in, and Reset gives the sample
 * back. Calls that use the sample check both m_sample and g_pKPXSound, so a silent effect or an
 * absent sound interface makes them do nothing or answer 0 or false.
 */
#include "Support/CSoundEffect.h"

#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"

#include "KPX.h"

#include <cstring>
#include <string>

namespace NVelLib {

namespace {

std::int32_t GetI32(const std::uint8_t* p)
{
    // Builds a little-endian number byte by byte, whatever the alignment of p: the hex bytes 64 00
    // 00 00 give 100. The shifts are done unsigned, since a top byte of 0x80 or more would not fit
    // a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

CSoundEffect::CSoundEffect() = default;

CSoundEffect::~CSoundEffect()
{
    Reset();
}

bool CSoundEffect::LoadRes(const char* name, const void*)
{
    CVelFile file;
    std::uint8_t record[RecordSize] = {};
    bool read = false;
    if (name && file.Open(name, CVersionedFile::FileModeRead)) {
        try {
            file.Read(record, RecordSize);
            read = true;
        } catch (const CVFBaseException&) {
        }
    }
    if (read) {
        m_volume = GetI32(record + 308);
        m_pan = GetI32(record + 312);
        m_playParameter = GetI32(record + 316);
        const char* sample = reinterpret_cast<const char*>(record + 12);
        // A name that fills all 256 bytes has no terminating zero, so strnlen stops at the field's
        // end.
        const std::string sampleName(sample, strnlen(sample, 256));
        if (g_pKPXSound)
            m_sample = g_pKPXSound->CreateSample(sampleName.c_str(), SoundClass);
    }
    // A silent sound effect still serves; say why it is silent.
    if (!m_sample && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, "VelSoundEffect", 96, "CSoundEffect::LoadRes: Sound %s has no sample.",
                       name ? name : "");
    // True even without a sample, as false would make CreateRes delete the effect and throw.
    return true;
}

void CSoundEffect::Reset()
{
    // The zeroed handle keeps a second Reset, as from Unload and then the destructor, from
    // releasing the sample twice.
    if (m_sample && g_pKPXSound) {
        g_pKPXSound->Stop(m_sample);
        g_pKPXSound->ReleaseSample(m_sample);
    }
    m_sample = 0;
    m_volume = 100;
    m_pan = 0;
    m_playParameter = 0;
}

void CSoundEffect::Play()
{
    if (!m_sample || !g_pKPXSound)
        return;
    g_pKPXSound->SetVolume(m_sample, m_volume);
    g_pKPXSound->SetPan(m_sample, m_pan);
    g_pKPXSound->SetPlayParameter(m_sample, static_cast<std::uint32_t>(m_playParameter));
    g_pKPXSound->Play(m_sample);
}

void CSoundEffect::Stop()
{
    if (m_sample && g_pKPXSound)
        g_pKPXSound->Stop(m_sample);
}

bool CSoundEffect::IsPlaying() const
{
    return m_sample && g_pKPXSound && g_pKPXSound->IsPlaying(m_sample);
}

bool CSoundEffect::IsPaused() const
{
    return m_sample && g_pKPXSound && g_pKPXSound->IsPaused(m_sample);
}

void CSoundEffect::SampleVolume(int v)
{
    // Changes the live sample but not m_volume, so the next Play sets the stored volume again.
    if (m_sample && g_pKPXSound)
        g_pKPXSound->SetVolume(m_sample, v);
}

int CSoundEffect::SampleVolume() const
{
    return m_sample && g_pKPXSound ? g_pKPXSound->GetVolume(m_sample) : 0;
}

void CSoundEffect::SamplePan(int p)
{
    if (m_sample && g_pKPXSound)
        g_pKPXSound->SetPan(m_sample, p);
}

int CSoundEffect::SamplePan() const
{
    return m_sample && g_pKPXSound ? g_pKPXSound->GetPan(m_sample) : 0;
}

void CSoundEffect::MasterVolume(int v)
{
    if (g_pKPXSound)
        g_pKPXSound->SetClassVolume(SoundClass, v);
}

int CSoundEffect::MasterVolume()
{
    return g_pKPXSound ? g_pKPXSound->GetClassVolume(SoundClass) : 0;
}

void CSoundEffect::EnableSound(bool on)
{
    if (const auto enable = reinterpret_cast<EnableKPXFn>(KPXExport("EnableKPX")))
        enable(on);
}

}  // namespace NVelLib
