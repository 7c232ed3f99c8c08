/*
 * Plays short sounds by row: a request passes the row's rule, a weighted random pick of a variant
 * and the search for a channel before a sample is opened and started. The channel table, the
 * playing counts per row and the remaining silences are shared state, and freeing a channel keeps
 * the first two in step. Update has to be called regularly, because it counts the silences down
 * and notices samples that have finished. All sound output goes through a replaceable player, by
 * default one that does nothing without the plug-in.
 */
#include "app/CSfxManager.h"

#include "Src/VelLibEngine.h"

#include <cstdlib>

namespace {

// The media plug-in's effects object in the sample class of the sound effects.
class CPluginPlayer final : public CSfxManager::IPlayer {
public:
    std::uintptr_t Open(const std::string& path) override
    {
        return NVelLib::g_pKPXSound ? NVelLib::g_pKPXSound->CreateSample(path.c_str(), "TM2_SoundEffekte") : 0;
    }
    void Play(std::uintptr_t s) override
    {
        if (NVelLib::g_pKPXSound)
            NVelLib::g_pKPXSound->Play(s);
    }
    void Stop(std::uintptr_t s) override
    {
        if (NVelLib::g_pKPXSound)
            NVelLib::g_pKPXSound->Stop(s);
    }
    void Release(std::uintptr_t s) override
    {
        if (NVelLib::g_pKPXSound)
            NVelLib::g_pKPXSound->ReleaseSample(s);
    }
    // The plug-in takes volumes 0-255 and pans -255..255.
    void SetVolume(std::uintptr_t s, int percent) override
    {
        // Integer scaling: 80 percent becomes 204.
        if (NVelLib::g_pKPXSound)
            NVelLib::g_pKPXSound->SetVolume(s, percent * 255 / 100);
    }
    void SetPan(std::uintptr_t s, int pan) override
    {
        if (NVelLib::g_pKPXSound)
            NVelLib::g_pKPXSound->SetPan(s, pan * 255 / 100);
    }
    bool IsPlaying(std::uintptr_t s) override { return NVelLib::g_pKPXSound && NVelLib::g_pKPXSound->IsPlaying(s); }
};

}  // namespace

// The tests run in ascending row order, so each upper bound relies on the ones before it. Bit n of
// the mask permits channel n: 0x001f means channels 0-4, 0x3e00 channels 9-13. Priority -1 marks a
// row that others may cut off, and silence is in milliseconds. A row out of range gets an empty
// mask and so never finds a channel.
CSfxManager::SRowRule CSfxManager::Rule(int row)
{
    if (row < 0 || row >= ROW_COUNT)
        return {0, 0, 0, 0};
    if (row <= 21) {
        const std::uint8_t limit = (row == 1 || row == 13 || row == 20 || row == 21) ? 2 : (row == 6 || row == 11) ? 3 : 1;
        const std::uint32_t silence = row == 8 ? 30000 : row == 10 ? 10000 : (row >= 14 && row <= 19) ? 1000 : 0;
        return {0x001f, 0, limit, silence};
    }
    if (row == 22)
        return {0x001f, 0, 1, 10000};
    if (row == 23)
        return {0x0080, 0, 1, 0};
    if (row <= 25)
        return {0x0040, 0, 1, 0};
    if (row <= 32)
        return {0x3e00, -1, 2, 0};
    if (row <= 36)
        return {0x001f, -1, 4, 0};
    if (row <= 38)
        return {0x001f, 0, 1, 0};
    if (row <= 41)
        return {0x0020, 0, 1, 0};
    if (row <= 43)
        return {0x0040, 0, 1, 0};
    if (row <= 45)
        return {0x3e00, -1, 2, 0};
    if (row <= 47)
        return {0x001f, -1, 2, 0};
    if (row <= 50)
        return {0x001f, 0, 1, 0};
    if (row == 51)
        return {0x0020, 0, 1, 0};
    if (row <= 54)
        return {0x0040, 0, 1, 0};
    if (row <= 59)
        return {0x001f, -1, 2, 0};
    if (row <= 76) {
        const std::uint32_t silence = row == 61 ? 60000 : row == 62 ? 120000 : (row >= 71 && row <= 73) ? 60000 : 0;
        return {0x0080, 0, 1, silence};
    }
    if (row == 77)
        return {0x0200, 0, 1, 0};
    if (row <= 80)
        return {0x0400, 0, static_cast<std::uint8_t>(row == 80 ? 2 : 1), 0};
    if (row <= 87)
        return {0x0100, 0, 1, 0};
    if (row == 88)
        return {0x0001, 0, 1, 0};
    if (row == 89)
        return {0x0003, 0, 5, 0};
    if (row <= 91)
        return {0x0400, 0, 1, 0};
    return {0x4000, 0, 1, 0};
}

CSfxManager::IPlayer* CSfxManager::Player()
{
    static CPluginPlayer plugin;
    return m_player ? m_player : &plugin;
}

void CSfxManager::SetVariants(int row, std::vector<SVariant> variants)
{
    if (row >= 0 && row < ROW_COUNT)
        m_variants[row] = std::move(variants);
}

const CSfxManager::SVariant* CSfxManager::PickVariant(int row) const
{
    const std::vector<SVariant>& v = m_variants[row];
    if (v.empty())
        return nullptr;
    if (v.size() < 2)
        return &v[0];
    long sum = 0;
    for (const SVariant& x : v)
        sum += x.weight > 0 ? x.weight : 0;
    if (sum <= 0)
        return &v[0];
    // Weights 100 and 300 give r from 0 to 399: 0-99 picks the first variant, 100-399 the second.
    // Weights of zero or less take up no range.
    const long r = std::rand() % sum;
    long start = 0;
    for (const SVariant& x : v) {
        const long w = x.weight > 0 ? x.weight : 0;
        if (r >= start && r < start + w)
            return &x;
        start += w;
    }
    return &v[0];
}

void CSfxManager::FreeChannel(int n)
{
    SChannel& c = m_channels[n];
    if (c.sample) {
        Player()->Stop(c.sample);
        Player()->Release(c.sample);
    }
    // The row is read here, before the slot is reset below.
    if (c.row >= 0 && m_playing[c.row] > 0)
        --m_playing[c.row];
    c = SChannel{};
}

int CSfxManager::FindChannel(int row)
{
    const SRowRule rule = Rule(row);
    for (int n = 0; n < CHANNEL_COUNT; ++n)
        if ((rule.mask >> n) & 1u && m_channels[n].sample == 0)
            return n;
    // No permitted channel is free at this point, so each one looked at holds a valid row. The
    // lowest-numbered channel with a row that may be cut off is taken. A row cut off this way does
    // not fall silent, since only OnSampleEnd starts a silence.
    for (int n = 0; n < CHANNEL_COUNT; ++n) {
        if (!((rule.mask >> n) & 1u))
            continue;
        const SRowRule other = Rule(m_channels[n].row);
        if (other.priority == -1 || other.priority < rule.priority) {
            FreeChannel(n);
            return n;
        }
    }
    return -1;
}

void CSfxManager::Play(int row)
{
    m_requested.push_back(row);
    if (!m_enabled || row < 0 || row >= ROW_COUNT || m_silence[row] > 0)
        return;
    int copies = 0;
    // Copies started by PlayAt count towards the limit too.
    for (const SChannel& c : m_channels)
        copies += c.row == row ? 1 : 0;
    if (copies >= Rule(row).limit)
        return;
    // Picked before the channel search, so a row without variants never cuts off another sound.
    const SVariant* variant = PickVariant(row);
    if (!variant)
        return;
    const int n = FindChannel(row);
    if (n < 0)
        return;
    Start(n, *variant, row, 0, 100, 0);
}

void CSfxManager::PlayAt(int row, int dx, int dy)
{
    m_requested.push_back(row);
    if (!m_enabled || row < 0 || row >= ROW_COUNT)
        return;
    const SVariant* variant = PickVariant(row);
    if (!variant)
        return;
    // Widened to 64 bits because the squares of large distances would overflow an int. The limit
    // 640000 is 800 squared. A source at dx 400, dy 0 gives 160000, hence volume 75 and pan 50.
    const std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
    if (d2 >= 640000)
        return;
    const int n = FindChannel(row);
    if (n < 0)
        return;
    const int volume = static_cast<int>((1.0 - static_cast<double>(d2) / 640000.0) * 100.0);
    Start(n, *variant, row, 0, volume, static_cast<int>(dx * 0.125));
}

void CSfxManager::Start(int channel, const SVariant& variant, int row, int source, int volume, int pan)
{
    const std::uintptr_t sample = Player()->Open(variant.path);
    if (!sample)
        return;
    Player()->Play(sample);
    // The variant's own volume scales the requested one: 75 with a variant at 80 gives 60.
    Player()->SetVolume(sample, volume * variant.volume / 100);
    Player()->SetPan(sample, pan);
    m_channels[channel] = SChannel{sample, row, source, variant.volume};
    ++m_playing[row];
}

void CSfxManager::OnSampleEnd(std::uintptr_t sample)
{
    if (!sample)
        return;
    for (int n = 0; n < CHANNEL_COUNT; ++n) {
        if (m_channels[n].sample != sample)
            continue;
        // Saved first, because FreeChannel resets the slot's row to -1.
        const int row = m_channels[n].row;
        FreeChannel(n);
        if (row >= 0)
            m_silence[row] = Rule(row).silence;
        return;
    }
}

void CSfxManager::Update(int elapsedMs)
{
    const std::uint32_t ms = elapsedMs > 0 ? static_cast<std::uint32_t>(elapsedMs) : 0;
    // Stops at zero instead of wrapping below it. Running this before the search for ended samples
    // keeps a silence that starts in this call at its full length.
    for (std::uint32_t& s : m_silence)
        s = s > ms ? s - ms : 0;
    for (const SChannel& c : m_channels)
        if (c.sample && !Player()->IsPlaying(c.sample))
            OnSampleEnd(c.sample);
}

void CSfxManager::StopAll()
{
    for (int n = 0; n < CHANNEL_COUNT; ++n)
        if (m_channels[n].sample)
            FreeChannel(n);
    for (int& p : m_playing)
        p = 0;
}

void CSfxManager::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    // Sounds are cut only on a real change of mode; setting the current mode again leaves them
    // playing.
    StopAll();
    m_mode = mode;
}

void CSfxManager::Reset()
{
    // Channels go first, while their samples can still be stopped and released. The list of
    // requested rows, the mode and the volume setting are kept.
    StopAll();
    for (auto& v : m_variants)
        v.clear();
    for (std::uint32_t& s : m_silence)
        s = 0;
}

CSfxManager& GetSfxManager()
{
    static CSfxManager manager;
    return manager;
}
