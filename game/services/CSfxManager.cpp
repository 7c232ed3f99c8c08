/*
 * Plays numbered sound rows on a fixed set of channels, plus one repeating storm outside them.
 * Init fills the rows' variants from an ini file; Play and PlayAt choose a variant, find a channel
 * that the row's rule allows and start it there. Update has to be called regularly: it counts down
 * silences, pumps the player, frees channels whose sample ended, repeats the storm and, in mode 0,
 * fills free channels with the nearest sources. These paths share the channel table and the
 * playing counts, so a channel is emptied through FreeChannel, which keeps the two in step.
 */
#include "services/CSfxManager.h"

#include "services/CPluginStreams.h"

#include "Src/VelLibEngine.h"
#include "Support/CIniFile.h"

#include "KPX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The media plug-in's effects object in the sample class of the sound effects.
class CPluginPlayer final : public CSfxManager::IPlayer {
public:
    // Stream handles pass through unchanged as sample values, so 0 from Open still means failure.
    std::uintptr_t Open(const std::string& path) override { return GetEffectStreams().Open(path); }
    void Play(std::uintptr_t s) override { GetEffectStreams().Play(s); }
    void Stop(std::uintptr_t s) override { GetEffectStreams().Stop(s); }
    void Release(std::uintptr_t s) override { GetEffectStreams().Release(s); }
    void SetVolume(std::uintptr_t s, int percent) override { GetEffectStreams().SetVolume(s, percent); }
    void SetPan(std::uintptr_t s, int pan) override { GetEffectStreams().SetPan(s, pan); }
    bool IsPlaying(std::uintptr_t s) override { return GetEffectStreams().IsPlaying(s); }
    void SetMasterLevel(int percent) override { GetEffectStreams().SetMasterLevel(percent); }
    void Pump() override { GetEffectStreams().Pump(); }
};

const char* const kSoundIni = "sfx/sound.ini";

// The position is the row number that Rule and RowOfKind use and the index into the arrays kept
// per row, so an entry moved or inserted here shifts the meaning of those numbers. SectionName
// adds the prefix: row 5 reads the section SFX_TYP_STADT_GEBAEUDE_KNEIPE.
const char* const kRowNames[CSfxManager::ROW_COUNT] = {"STADT_GEBAEUDE_HAFENDOCK",
                                                       "STADT_GEBAEUDE_LAGERHAUS",
                                                       "STADT_GEBAEUDE_WERFT",
                                                       "STADT_GEBAEUDE_GOUVERNEUR",
                                                       "STADT_GEBAEUDE_BAUMEISTER",
                                                       "STADT_GEBAEUDE_KNEIPE",
                                                       "STADT_GEBAEUDE_MARKTPLATZ",
                                                       "STADT_GEBAEUDE_SPIELERPALAST",
                                                       "STADT_GEBAEUDE_KIRCHE",
                                                       "STADT_GEBAEUDE_SPITAL",
                                                       "STADT_GEBAEUDE_SCHULE",
                                                       "STADT_GEBAEUDE_HAFENKANONE",
                                                       "STADT_GEBAEUDE_WOHNGEBIET",
                                                       "STADT_GEBAEUDE_ANBAUBETRIEB",
                                                       "STADT_GEBAEUDE_HOLZ",
                                                       "STADT_GEBAEUDE_LEHMZIEGEL",
                                                       "STADT_GEBAEUDE_FLEISCH",
                                                       "STADT_GEBAEUDE_KLEIDUNG",
                                                       "STADT_GEBAEUDE_SEILE",
                                                       "STADT_GEBAEUDE_RUM",
                                                       "STADT_GEBAEUDE_BAU",
                                                       "STADT_GEBAEUDE_BRENNEN",
                                                       "STADT_VOEGEL",
                                                       "STADT_MORGEN",
                                                       "STADT_SCHIFF_ANLEGEN",
                                                       "STADT_SCHIFF_ABLEGEN",
                                                       "SEESCHLACHT_SCHUSS_X1",
                                                       "SEESCHLACHT_SCHUSS_X3",
                                                       "SEESCHLACHT_SCHUSS_X6",
                                                       "SEESCHLACHT_SCHUSS_X10",
                                                       "SEESCHLACHT_SCHUSS_X15",
                                                       "SEESCHLACHT_SCHUSS_X20",
                                                       "SEESCHLACHT_SCHUSS_X25",
                                                       "SEESCHLACHT_TREFFER_MASSIVKUGEL",
                                                       "SEESCHLACHT_TREFFER_KETTENKUGEL",
                                                       "SEESCHLACHT_TREFFER_STREUKUGEL",
                                                       "SEESCHLACHT_WASSERPLATSCHER",
                                                       "SEESCHLACHT_SANDBANK",
                                                       "SEESCHLACHT_RAMMEN",
                                                       "SEESCHLACHT_MASTBRUCH",
                                                       "SEESCHLACHT_SINKEN",
                                                       "SEESCHLACHT_ENTERN",
                                                       "SEESCHLACHT_GEWONNEN",
                                                       "SEESCHLACHT_VERLOREN",
                                                       "HAFENKANONE_SCHUSS",
                                                       "HAFENKANONE_TREFFER",
                                                       "LANDSCHLACHT_SCHWERTKAMPF",
                                                       "LANDSCHLACHT_MUSKETENFEUER",
                                                       "LANDSCHLACHT_STERBEN",
                                                       "LANDSCHLACHT_STURMANGRIFF",
                                                       "LANDSCHLACHT_TOR_ANGRIFF",
                                                       "LANDSCHLACHT_TOR_KAPUTT",
                                                       "LANDSCHLACHT_GEWONNEN",
                                                       "LANDSCHLACHT_VERLOREN",
                                                       "LANDSCHLACHT_NEUES_ZIEL",
                                                       "FECHTKAMPF_ANGRIFF",
                                                       "FECHTKAMPF_KOMBO_ANGRIFF",
                                                       "FECHTKAMPF_TREFFER",
                                                       "FECHTKAMPF_PARRIEREN",
                                                       "FECHTKAMPF_NO_ACTION",
                                                       "SPRACHAUSGABE_SCHIFF_GEENTERT",
                                                       "SPRACHAUSGABE_TREFFER_SPIELER",
                                                       "SPRACHAUSGABE_TREFFER_GEGNER",
                                                       "SPRACHAUSGABE_MASTBRUCH_SPIELER",
                                                       "SPRACHAUSGABE_MASTBRUCH_GEGNER",
                                                       "SPRACHAUSGABE_SINKEN_SPIELER",
                                                       "SPRACHAUSGABE_SINKEN_GEGNER",
                                                       "SPRACHAUSGABE_MASSIVKUGELN",
                                                       "SPRACHAUSGABE_KETTENKUGELN",
                                                       "SPRACHAUSGABE_STREUKUGELN",
                                                       "SPRACHAUSGABE_ENTERBEFEHL",
                                                       "SPRACHAUSGABE_FEUERBEREIT",
                                                       "SPRACHAUSGABE_FEUERBEREIT_LINKS",
                                                       "SPRACHAUSGABE_FEUERBEREIT_RECHTS",
                                                       "SPRACHAUSGABE_ENTERBEREIT",
                                                       "SPRACHAUSGABE_MUNITIONALLE",
                                                       "SPRACHAUSGABE_ENTERSTART",
                                                       "INTERFACE_BUTTON",
                                                       "INTERFACE_LOGBUCH",
                                                       "INTERFACE_NEGATIV",
                                                       "INTERFACE_FEDERKRITZEL",
                                                       "INTERFACE_BALKEN_HOCH",
                                                       "INTERFACE_BALKEN_RUNTER_S",
                                                       "INTERFACE_BALKEN_RUNTER_L",
                                                       "EREIGNIS_KONVOI_ANLEGEN",
                                                       "EREIGNIS_NACHRICHT",
                                                       "EREIGNIS_GEBAEUDEABRISS",
                                                       "EREIGNIS_BETEN",
                                                       "SEEKARTE_STURM",
                                                       "SEEKARTE_DONNER",
                                                       "MENUCLICK_SOUND",
                                                       "MENUCLICK_HOLZ",
                                                       "CREATURECLICK_MANN",
                                                       "CREATURECLICK_FRAU",
                                                       "CREATURECLICK_KIND",
                                                       "CREATURECLICK_HUND",
                                                       "CREATURECLICK_ZIEGE"};

constexpr std::int64_t kHearing2 = 640000;  // 800 units, squared

int DistanceVolume(std::int64_t d2)
{
    // Falls with the squared distance, slowly near the listener and faster further out: at 400
    // units 160000 / 640000 is 0.25, which gives 75, and at 800 it reaches 0. Callers turn away d2
    // from kHearing2 upward, so the result does not go negative.
    return static_cast<int>((1.0 - static_cast<double>(d2) / static_cast<double>(kHearing2)) * 100.0);
}

}  // namespace

CSfxManager::SRowRule CSfxManager::Rule(int row)
{
    // The four values are channel mask, priority, limit and silence in milliseconds. Bit n of the
    // mask allows channel n: 0x001f is channels 0 to 4, 0x3e00 channels 9 to 13, 0x4000 channel
    // 14. A row out of range gets an empty mask and so finds no channel.
    if (row < 0 || row >= ROW_COUNT)
        return {0, 0, 0, 0};
    if (row <= 21) {
        const std::uint8_t limit = (row == 1 || row == 13 || row == 20 || row == 21) ? 2
                                   : (row == 6 || row == 11)                         ? 3
                                                                                     : 1;
        // Silence is the rest after a sound has ended before its row may start again: 30 seconds
        // for row 8, 10 for row 10 and one for rows 14 to 19.
        const std::uint32_t silence = row == 8 ? 30000 : row == 10 ? 10000 : (row >= 14 && row <= 19) ? 1000 : 0;
        return {0x001f, 0, limit, silence};
    }
    // From here on each test relies on the ones above having returned, so row <= 25 means only 24
    // and 25. A new range has to keep the ascending order.
    if (row == 22)
        return {0x001f, 0, 1, 10000};
    if (row == 23)
        return {0x0080, 0, 1, 0};
    if (row <= 25)
        return {0x0040, 0, 1, 0};
    // Priority -1 lets another row take the channel over. Row 77, with priority 0, displaces a
    // sound of rows 26 to 32 on channel 9, but not the other way round.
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
    // Rows 60 to 76 share channel 7 with row 23, all at priority 0, so a second one is dropped
    // instead of cutting off the first.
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
    // Indexes without a check, so callers test the row first. The result points into m_variants
    // and holds only until the row's list is replaced; null means that the row has no sound.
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
    // Draws by weight: with weights 100 and 50 the sum is 150, r from 0 to 99 takes the first and
    // 100 to 149 the second. A weight of 0 or less is not drawn; if none is positive, the first
    // variant was already returned above.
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
    // Has to come before the reset, which wipes the row needed for the count. No silence is set
    // here, so a displaced or stopped sound may start again at once.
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
    for (int n = 0; n < CHANNEL_COUNT; ++n) {
        if (!((rule.mask >> n) & 1u))
            continue;
        const SRowRule other = Rule(m_channels[n].row);
        // A running sound of priority -1 gives way to any row allowed on its channel, even to its
        // own; one of priority 0 would need a rule above 0. The channel is already emptied on
        // return, so callers ask for one only after their own reasons to refuse, or a sound would
        // be cut off for nothing.
        if (other.priority == -1 || other.priority < rule.priority) {
            FreeChannel(n);
            return n;
        }
    }
    return -1;
}

void CSfxManager::Play(int row)
{
    // Recorded first, so that refused and out-of-range requests are listed too.
    m_requested.push_back(row);
    if (!m_enabled || row < 0 || row >= ROW_COUNT || m_silence[row] > 0)
        return;
    int copies = 0;
    for (const SChannel& c : m_channels)
        copies += c.row == row ? 1 : 0;
    if (copies >= Rule(row).limit)
        return;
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
    // Computed in 64 bits, since an int square overflows from 46341 upward. Unlike Play, this path
    // does not ask for the row's limit or silence, only for a free or replaceable channel.
    const std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
    if (d2 >= kHearing2)
        return;
    const int n = FindChannel(row);
    if (n < 0)
        return;
    // Pan is an eighth of dx: 400 gives 50. The distance test keeps dx under 800, so the pan stays
    // between -99 and 99.
    Start(n, *variant, row, 0, DistanceVolume(d2), static_cast<int>(dx * 0.125));
}

void CSfxManager::Start(int channel, const SVariant& variant, int row, int source, int volume, int pan)
{
    // The channel must be empty, as its entry is overwritten below. If the file does not open,
    // neither the channel nor the count changes.
    const std::uintptr_t sample = Player()->Open(variant.path);
    if (!sample)
        return;
    Player()->Play(sample);
    // The two levels multiply: volume 75 with a variant at 80 gives 60. Effect streams open at
    // volume 0 and stay silent until this line.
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
        // Read before FreeChannel clears the channel. A row's silence begins only here, when its
        // sample has ended, and not when it was stopped or displaced.
        const int row = m_channels[n].row;
        FreeChannel(n);
        if (row >= 0)
            m_silence[row] = Rule(row).silence;
        return;
    }
}

void CSfxManager::Update(int elapsedMs)
{
    // A negative step counts as 0; converted directly it would become a huge unsigned number and
    // end the silences at once.
    const std::uint32_t ms = elapsedMs > 0 ? static_cast<std::uint32_t>(elapsedMs) : 0;
    // Counted down before ended samples are looked for, so a silence set in this update keeps its
    // full length until the next one.
    for (std::uint32_t& s : m_silence)
        s = s > ms ? s - ms : 0;
    // Must precede the IsPlaying tests: the plug-in streams notice their end only while pumped.
    Player()->Pump();
    for (const SChannel& c : m_channels)
        if (c.sample && !Player()->IsPlaying(c.sample))
            OnSampleEnd(c.sample);
    // StopLoop releases the finished stream before a new one is opened. It leaves m_stormDx and
    // m_stormDy alone, so the repeat starts at the last position.
    if (m_storm && !Player()->IsPlaying(m_storm)) {
        // The storm repeats until it is stopped.
        StopLoop();
        PlayStorm(m_stormDx, m_stormDy);
    }
    if (m_enabled && m_mode == 0)
        PlayAmbience();
}

void CSfxManager::PlayAmbience()
{
    // The list is built afresh on each pass: the provider is handed the manager and can report
    // sources through AddSource.
    m_sources.clear();
    if (m_provider)
        m_provider(*this);
    // Each free channel from 0 to 4 gets the nearest source that may sound there. A start raises
    // m_playing, so the row limits hold within the pass too: with a limit of 2, a third source of
    // that row is passed over.
    for (int n = 0; n < 5; ++n) {
        if (m_channels[n].sample)
            continue;
        SSource* best = nullptr;
        int bestRow = -1;
        for (SSource& source : m_sources) {
            // Bit 0 marks a construction site, which sounds as row 20 whatever its kind. The top
            // bit marks a source already used in this pass.
            const int row = (source.flags & 1) ? 20 : RowOfKind(source.kind);
            if (row < 0 || (source.flags & std::int32_t(0x80000000u)))
                continue;
            const SRowRule rule = Rule(row);
            if (!((rule.mask >> n) & 1u) || m_playing[row] >= rule.limit || m_silence[row] > 0)
                continue;
            bool heard = false;
            // Skips a source that is still heard from an earlier pass, so that one source does not
            // fill several channels.
            for (int k = 0; k < 5; ++k)
                heard = heard || (m_channels[k].sample && m_channels[k].source == static_cast<int>(source.id));
            if (heard)
                continue;
            if (!best || source.distance2 < best->distance2) {
                best = &source;
                bestRow = row;
            }
        }
        if (!best)
            continue;
        const SVariant* variant = PickVariant(bestRow);
        if (!variant)
            continue;
        Start(n, *variant, bestRow, static_cast<int>(best->id), DistanceVolume(best->distance2),
              static_cast<int>(best->dx * 0.125));
        // Set even if Start could not open the file, so that the next channel tries another source
        // and not this one again.
        best->flags |= std::int32_t(0x80000000u);
    }
}

void CSfxManager::AddSource(int kind, int dx, int dy, std::uint32_t id, bool constructionSite)
{
    const bool sounds = (kind >= 30 && kind <= 34) || kind == 36 || kind == 41 || kind == 46 || kind == 47 ||
                        (kind >= 59 && kind <= 61) || (kind >= 63 && kind <= 68) || (kind >= 71 && kind <= 86);
    const std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
    // Distance is tested before the casts below: under 800 units, dx and dy fit 16 bits and the
    // square fits 32. The kinds let through here have a row in RowOfKind. Sources beyond
    // MAX_SOURCES are ignored, whatever their distance.
    if (!sounds || d2 >= kHearing2 || static_cast<int>(m_sources.size()) >= MAX_SOURCES)
        return;
    SSource s;
    s.kind = static_cast<std::uint16_t>(kind);
    s.dx = static_cast<std::int16_t>(dx);
    s.dy = static_cast<std::int16_t>(dy);
    s.id = id;
    s.distance2 = static_cast<std::int32_t>(d2);
    s.flags = constructionSite ? 1 : 0;
    m_sources.push_back(s);
}

int CSfxManager::RowOfKind(int kind)
{
    // Turns a source kind into an index of kRowNames. Several kinds may share a row, as 63 to 68
    // all give row 12; -1 means that the kind has no row, and PlayAmbience passes it over.
    switch (kind) {
    case 30:
        return 8;
    case 31:
        return 3;
    case 32:
        return 21;
    case 33:
        return 5;
    case 34:
        return 2;
    case 36:
        return 0;
    case 39:
        return 11;
    case 41:
        return 6;
    case 46:
        return 7;
    case 47:
        return 4;
    case 59:
        return 10;
    case 60:
        return 1;
    case 61:
        return 9;
    case 73:
        return 14;
    case 74:
        return 15;
    case 79:
        return 16;
    case 80:
        return 17;
    case 81:
        return 18;
    case 82:
        return 19;
    default:
        break;
    }
    if (kind >= 63 && kind <= 68)
        return 12;
    if (kind == 71 || kind == 72 || (kind >= 75 && kind <= 78) || (kind >= 83 && kind <= 86))
        return 13;
    return -1;
}

std::string CSfxManager::SectionName(int row)
{
    return row >= 0 && row < ROW_COUNT ? std::string("SFX_TYP_") + kRowNames[row] : std::string();
}

void CSfxManager::Init()
{
    // Stops the channels before their variants are replaced. The storm is not on a channel and
    // plays on.
    StopAll();
    for (std::uint32_t& s : m_silence)
        s = 0;
    NVelLib::CIniFile ini;
    ini.LoadRes(kSoundIni, nullptr);
    for (int row = 0; row < ROW_COUNT; ++row) {
        const std::string section = SectionName(row);
        // Counts beyond what a row could use are a broken file, not a wish for more.
        const int count =
            static_cast<int>(std::min<std::uint32_t>(ini.GetPrivateProfileIntA(section.c_str(), "Count", 0), 256));
        char text[512];
        ini.GetPrivateProfileStringA(section.c_str(), "Directory", "", text, sizeof text);
        const std::string directory = text;
        std::vector<SVariant> variants;
        for (int i = 0; i < count; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Sound%d", i);
            ini.GetPrivateProfileStringA(section.c_str(), key, "", text, sizeof text);
            SVariant v;
            // A separator is added only where one is needed: directory x and file a.wav give
            // x\a.wav, while an empty directory leaves the name as it is.
            const bool separate = !directory.empty() && directory.back() != '/' && directory.back() != '\\';
            v.path = directory + (separate ? "\\" : "") + text;
            std::snprintf(key, sizeof key, "Volume%d", i);
            v.volume =
                static_cast<int>(std::min<std::uint32_t>(ini.GetPrivateProfileIntA(section.c_str(), key, 100), 100));
            // Despite the key's name this is the weight for PickVariant, not the priority by which
            // channels are taken over. With at most 256 variants of 65535 each, the sum stays far
            // inside 32 bits.
            std::snprintf(key, sizeof key, "Priority%d", i);
            v.weight =
                static_cast<int>(std::min<std::uint32_t>(ini.GetPrivateProfileIntA(section.c_str(), key, 100), 0xffff));
            variants.push_back(std::move(v));
        }
        m_variants[row] = std::move(variants);
    }
}

void CSfxManager::Clear()
{
    // Keeps the provider and the running silences, which Reset drops as well.
    StopAll();
    StopLoop();
    for (auto& v : m_variants)
        v.clear();
    m_sources.clear();
}

void CSfxManager::SetMasterVolume(int volume)
{
    // Remembered while disabled too, but passed on to the player only when enabled.
    m_masterVolume = std::clamp(volume, 0, 100);
    if (m_enabled)
        Player()->SetMasterLevel(m_masterVolume);
}

void CSfxManager::SetDeviceVolume(int volume)
{
    // Goes straight to the player and leaves m_masterVolume as it was.
    Player()->SetMasterLevel(std::clamp(volume, 0, 100));
}

void CSfxManager::PlayStorm(int dx, int dy)
{
    if (m_storm && Player()->IsPlaying(m_storm))
        return;
    const std::uintptr_t sample = Player()->Open(STORM_FILE);
    if (!sample)
        return;
    m_storm = sample;
    // Play has to come first, since SetLoopPosition ignores a storm that is not playing.
    Player()->Play(sample);
    SetLoopPosition(dx, dy);
}

void CSfxManager::SetLoopPosition(int dx, int dy)
{
    if (!m_storm || !Player()->IsPlaying(m_storm))
        return;
    m_stormDx = dx;
    m_stormDy = dy;
    const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Linear in the distance and 0 from 1000 units on, so the storm carries further than the other
    // sounds; pan is full at 512 units to the side. For dx 300 and dy 400 the distance is 500, the
    // volume 50 and the pan 58.
    const int volume = std::clamp(100 - static_cast<int>(d) * 100 / 1000, 0, 100);
    const int pan = std::clamp(dx * 100 / 512, -100, 100);
    Player()->SetVolume(m_storm, volume);
    Player()->SetPan(m_storm, pan);
}

void CSfxManager::StopLoop()
{
    if (!m_storm)
        return;
    Player()->Stop(m_storm);
    Player()->Release(m_storm);
    m_storm = 0;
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
    // Setting the same mode again must not cut off running sounds. The storm goes on over a change
    // of mode.
    if (mode == m_mode)
        return;
    StopAll();
    m_mode = mode;
}

void CSfxManager::Reset()
{
    // Leaves no sounds, sources, provider, variants or silences, while mode and master volume
    // stay. Init or SetVariants has to fill a row before it can sound again.
    StopAll();
    StopLoop();
    m_sources.clear();
    m_provider = nullptr;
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
