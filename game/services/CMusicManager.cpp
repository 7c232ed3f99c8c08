/*
 * Keeps streamed sound going according to the mode. Init fills the groups with files found in the
 * archives, PlayEvent and PlayDelayed turn requests into entries, and Update starts due and
 * waiting ones and fills silence. Play opens a stream, connects it to OnPlayerEvent and lists it
 * in m_channels; the end of a stream or fade leads from there to Remove, which releases the
 * stream. Channels and queues hold raw entry pointers, owned by a group, by m_owned or by m_dead.
 * Init must come before Start, and sound needs a mode other than OFF.
 */
#include "services/CMusicManager.h"

#include "services/CPluginStreams.h"

#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"

#include "OrvaneArchive.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kMusicIni = "music/music.ini";

struct SEntrySet {
    const char* section;
    int key;
};
enum EMaster { MASTER_MUSIC, MASTER_ATMO, MASTER_VIDEO, MASTER_VOICE, MASTER_NONE };
struct SGroupInfo {
    const char* section;
    EMaster master;
    SEntrySet sets[4];
};

// Indexed by EGroup, so the rows must keep the order of that enum. Update asks for keys 8, 9, 13
// and 15 by number. Unused sets have a null section, where Init stops.
const SGroupInfo kGroups[CMusicManager::GROUP_COUNT] = {
    {"MAINMENU", MASTER_MUSIC, {{"MAINMENU", -1}}},
    {"SEABATTLE", MASTER_MUSIC, {{"SEABATTLE_MUSIC", 8}, {"SEABATTLE_ATMO", 9}}},
    {"JINGLES", MASTER_MUSIC, {{"JINGLES", -1}}},
    {"ATMOS", MASTER_ATMO, {{"ATMO_SEEKARTE", 13}, {"ATMO_UNWETTER", 14}, {"ATMO_STADTANSICHT", 15}}},
    {"EVENTS", MASTER_MUSIC, {{"EVENT_POSITIV", 5}, {"EVENT_NEGATIV", 6}}},
    {"VIDEOS", MASTER_VIDEO, {{"VIDEO_POSITIV", 1}, {"VIDEO_NEUTRAL", 2}, {"VIDEO_NEGATIV", 3}, {"VIDEO_HEIRAT", 4}}},
    {"BG", MASTER_MUSIC, {{"BG", -1}}},
    {"BUILDING", MASTER_NONE, {{"BUILDING_GOVERNOR", 7}}},
    {"POPUPS", MASTER_MUSIC, {{"POPUP_POSITIV", 10}, {"POPUP_NEGATIV", 11}, {"POPUP_NEUTRAL", 12}}},
    {"VOICE", MASTER_VOICE, {{"VOICE", 16}}},
};

constexpr int kDimMs = 2000;
constexpr std::uint32_t kEventGapMs = 30000;
constexpr std::uint32_t kJingleGapMs = 8000;
constexpr int kMaxCount = 1000;

[[noreturn]] void InvalidKey(const char* key)
{
    throw NOrvane::CException(0, "load music ini :: invalid  key found: '%s'", key);
}

// A value that must be there; the default does not count.
int RequiredInt(const NVelLib::CIniFile& ini, const char* section, const char* key)
{
    char text[32];
    if (ini.GetPrivateProfileStringA(section, key, "", text, sizeof text) == 0)
        InvalidKey(key);
    return static_cast<int>(ini.GetPrivateProfileIntA(section, key, 0));
}

// A volume in percent, 0 to 100: the effective volume is one volume times another over 100.
int Percent(const NVelLib::CIniFile& ini, const char* section, const char* key, int defaultValue)
{
    const int value =
        static_cast<int>(ini.GetPrivateProfileIntA(section, key, static_cast<std::uint32_t>(defaultValue)));
    if (value < 0 || value > 100)
        InvalidKey(key);
    return value;
}

std::string Text(const NVelLib::CIniFile& ini, const char* section, const char* key)
{
    char text[512];
    ini.GetPrivateProfileStringA(section, key, "", text, sizeof text);
    return text;
}

// The name of file number j: the pattern's first '*' becomes the number with at least two
// digits. Built as a string, so a name never becomes a format.
std::string NumberedName(const std::string& pattern, int j)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", j);
    // Only the first star is replaced: "track*" gives "track07" for 7 and "track123" for 123. A
    // pattern without a star gives the same name for every j.
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos)
        return pattern;
    return pattern.substr(0, star) + number + pattern.substr(star + 1);
}

bool InArchives(const std::string& name)
{
    const arc_container container = NVelLib::ArchiveContainer();
    return container && arc_Exists(container, name.c_str());
}

CMusicManager* g_musicManager = nullptr;

}  // namespace

CMusicManager::CMusicManager() : m_alive(std::make_shared<int>(0))
{
}

CMusicManager::~CMusicManager()
{
    Reset();
}

CMusicManager::IPlayer* CMusicManager::Player()
{
    return m_player ? m_player : &GetMusicStreams();
}

void CMusicManager::Reset()
{
    // Channels and queues point into these entries, so the lists below have to be emptied with
    // them. m_player is kept.
    for (SGroup& g : m_groups)
        g = SGroup{};
    m_channels.clear();
    m_pending.clear();
    m_delayed.clear();
    m_owned.clear();
    m_dead.clear();
    m_mode = 0;
    m_lastUpdate = m_lastJingle = m_lastEventEnd = 0;
    m_jingleBudget = 0;
    m_loaded = m_running = false;
    m_battleMusic = 0;
    m_atmosphere = false;
    m_jingleFrequency = m_fadeInPause = m_fadeOutPause = 0;
    m_muted = m_dimmed = false;
    m_music = m_atmo = m_video = m_voice = 0;
    // Streams opened before no longer reach this manager.
    m_alive = std::make_shared<int>(0);
}

void CMusicManager::Init()
{
    if (m_loaded)
        return;
    NVelLib::CIniFile ini;
    ini.LoadRes(kMusicIni, nullptr);
    m_music = Percent(ini, "DefaultVol", "Music", 80);
    m_atmo = Percent(ini, "DefaultVol", "Atmo", 80);
    m_video = Percent(ini, "DefaultVol", "Video", 80);
    m_voice = Percent(ini, "DefaultVol", "Voice", 80);
    std::srand(timeGetTime());
    for (int g = 0; g < GROUP_COUNT; ++g) {
        SGroup& group = m_groups[g];
        const char* section = kGroups[g].section;
        group.folder = Text(ini, section, "Dir");
        group.fadeIn = RequiredInt(ini, section, "FadeInTime");
        group.fadeOut = RequiredInt(ini, section, "FadeOutTime");
        group.volume = Percent(ini, section, "Volume", 100);
        // Sets are appended one after another, which keeps entries of one key side by side; Choose
        // depends on that.
        for (const SEntrySet& set : kGroups[g].sets) {
            if (!set.section)
                break;
            const std::string pattern = Text(ini, set.section, "FileNames");
            // An empty pattern ends the group, so its later sets are not read either, while a '%'
            // below skips just the one set.
            if (pattern.empty())
                break;
            const int count = RequiredInt(ini, set.section, "Count");
            if (count > kMaxCount)
                InvalidKey("Count");
            if (pattern.find('%') != std::string::npos) {
                NOrvane::Log().Write(1, ("music.ini: file names with '%' are not read: " + pattern + "\n").c_str());
                continue;
            }
            const std::string prefix = group.folder.empty() ? std::string() : group.folder + "\\";
            // Numbers start at 0, so a Count of 3 asks for 00, 01 and 02. Absent files are passed
            // over and the others keep their number as variant, so variants can have gaps. A Count
            // of 0 or less adds nothing.
            for (int j = 0; j < count; ++j) {
                const std::string name = prefix + NumberedName(pattern, j);
                if (!InArchives(name))
                    continue;
                auto entry = std::make_unique<SEntry>();
                entry->file = name;
                entry->key = set.key;
                entry->variant = j;
                group.entries.push_back(std::move(entry));
            }
        }
    }
    m_fadeInPause = static_cast<int>(ini.GetPrivateProfileIntA("MUSIC", "FadeInPauseTime", 2000));
    m_fadeOutPause = static_cast<int>(ini.GetPrivateProfileIntA("MUSIC", "FadeOutPauseTime", 500));
    m_jingleFrequency = static_cast<int>(ini.GetPrivateProfileIntA("JINGLES", "Frequency", 20));
    // Set last, so an exception above leaves the manager unloaded, and Start and Update then do
    // nothing.
    m_loaded = true;
}

void CMusicManager::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // With 1, Update plays a key 8 entry once the channels are empty, then sets 2 and loops key 9
    // entries until battle is entered again.
    if (mode == BATTLE)
        m_battleMusic = 1;
    // OFF clears m_running through Stop, so a later mode stays silent until m_running is set
    // again.
    if (mode == OFF)
        Stop(true);
    else
        Update();
}

void CMusicManager::Start()
{
    if (!m_loaded || m_running)
        return;
    m_running = true;
    Update();
}

void CMusicManager::SetMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (muted) {
        // Muting cuts the channels without a fade and clears m_running; unmuting sets it again on
        // a loaded manager.
        Stop(false);
    } else if (m_loaded && !m_running) {
        m_running = true;
        Update();
    }
}

void CMusicManager::Stop(bool fade)
{
    if (!m_running)
        return;
    // With fade, a channel stays listed until its fade end reaches OnPlayerEvent; groups with a
    // fade-out time of 0 go at once.
    StopChannels(fade, -1, -1);
    for (const SQueued& q : m_pending)
        Bury(q.entry);
    m_pending.clear();
    m_running = false;
}

// Returns an entry still owned by its group, or null when nothing fits. A given variant needs an
// exact key match too, so key -1 then finds only entries stored with -1. Otherwise the pick is
// random, over the whole group for key -1 or over the run of equal keys: with keys 5, 5, 6, 6, 6,
// key 6 gives first 2 and count 3, so index 2 to 4.
CMusicManager::SEntry* CMusicManager::Choose(int group, int key, int variant)
{
    if (group < 0 || group >= GROUP_COUNT)
        return nullptr;
    const auto& entries = m_groups[group].entries;
    if (variant != -1) {
        for (const auto& e : entries)
            if (e->key == key && e->variant == variant)
                return e.get();
        return nullptr;
    }
    if (entries.empty())
        return nullptr;
    if (key == -1)
        return entries[static_cast<std::size_t>(std::rand()) % entries.size()].get();
    std::size_t first = 0;
    while (first < entries.size() && entries[first]->key != key)
        ++first;
    std::size_t count = 0;
    while (first + count < entries.size() && entries[first + count]->key == key)
        ++count;
    if (count == 0)
        return nullptr;
    return entries[first + static_cast<std::size_t>(std::rand()) % count].get();
}

bool CMusicManager::Open(SEntry* entry)
{
    if (!entry)
        return false;
    if (!entry->stream)
        entry->stream = Player()->Open(entry->file);
    return entry->stream != 0;
}

bool CMusicManager::Play(SEntry* entry, int group, bool loop)
{
    // Open stands last in the condition, so a request refused for another reason opens no stream.
    if (!m_running || m_mode == OFF || m_muted || group < 0 || group >= GROUP_COUNT || !Open(entry))
        return false;
    entry->afterFade = SEntry::EThen::NOTHING;
    entry->afterEnd = SEntry::EThen::NOTHING;
    // The others are lowered before the voice is listed as a channel, so the voice itself is not
    // dimmed; its removal lifts the dimming.
    if (group == VOICE) {
        Dim(true, true);
        entry->restoreOnRemove = true;
    }
    IPlayer* player = Player();
    std::weak_ptr<int> alive = m_alive;
    // The token is tested before the manager is touched, so an event arriving after Reset or
    // destruction does nothing.
    player->Connect(entry->stream, [this, alive](int kind, IPlayer::Handle stream) {
        if (!alive.expired())
            OnPlayerEvent(kind, stream);
    });
    entry->afterEnd = loop ? SEntry::EThen::RESTART : SEntry::EThen::REMOVE;
    player->Play(entry->stream);
    if (m_groups[group].fadeIn > 0)
        player->Fade(entry->stream, GetChannelVolume(group), m_groups[group].fadeIn);
    else
        player->SetVolume(entry->stream, GetChannelVolume(group));
    m_channels.push_back(SChannel{entry, group, true});
    return true;
}

void CMusicManager::PlayOrQueue(SEntry* entry, int group, bool loop)
{
    if (!m_running || !entry || m_mode == OFF || !Open(entry))
        return;
    if (m_channels.empty()) {
        Play(entry, group, loop);
        return;
    }
    // Since Open has already succeeded, a file that cannot be opened leaves the current sound
    // alone. The push must follow StopChannels, which also empties m_pending and would discard the
    // new request.
    StopChannels(true, -1, -1);
    m_pending.push_back(SQueued{entry, group, loop});
}

bool CMusicManager::Matches(const SEntry* entry, int entryGroup, int key, int group)
{
    return group == -1 || (entryGroup == group && (key == -1 || entry->key == key));
}

void CMusicManager::StopChannels(bool fade, int key, int group)
{
    // Remove erases from m_channels, so entries that go at once are collected here and removed
    // after the loop.
    std::vector<SEntry*> now;
    for (SChannel& c : m_channels) {
        if (!Matches(c.entry, c.group, key, group))
            continue;
        if (!fade || m_groups[c.group].fadeOut == 0) {
            c.active = false;
            now.push_back(c.entry);
        } else {
            // The channel stays listed until the fade ends. Being inactive, it is skipped by
            // volume changes, dimming and FadeAll, which would otherwise work against the
            // fade-out.
            c.entry->afterFade = SEntry::EThen::REMOVE;
            Player()->Fade(c.entry->stream, 0, m_groups[c.group].fadeOut);
            c.active = false;
        }
    }
    for (SEntry* e : now)
        Remove(e);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (Matches(it->entry, it->group, key, group)) {
            Bury(it->entry);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void CMusicManager::Remove(SEntry* entry)
{
    for (std::size_t i = 0; i < m_channels.size();) {
        if (m_channels[i].entry != entry) {
            ++i;
            continue;
        }
        const int group = m_channels[i].group;
        // Removal counts as the end of an event or jingle, whatever caused it, and the gap before
        // the next one is measured from here.
        if (group == EVENTS)
            m_lastEventEnd = timeGetTime();
        if (group == JINGLES)
            m_lastJingle = timeGetTime();
        m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(i));
        const bool restore = entry->restoreOnRemove;
        // Play does not clear this flag, so a group entry played again would otherwise lift
        // dimming it never caused.
        entry->restoreOnRemove = false;
        if (entry->stream) {
            Player()->Stop(entry->stream);
            Player()->Release(entry->stream);
            entry->stream = 0;
        }
        Bury(entry);
        // After the stream has stopped, so that an ending voice does not count as playing.
        if (restore)
            RestoreAfterDim();
    }
}

void CMusicManager::Bury(SEntry* entry)
{
    // Group entries are not owned and stay where they are. Owned ones move to m_dead instead of
    // being destroyed, as a caller may still use the pointer; an entry moved earlier is not found,
    // and nothing happens.
    if (!entry || !entry->owned)
        return;
    for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
        if (it->get() == entry) {
            m_dead.push_back(std::move(*it));
            m_owned.erase(it);
            return;
        }
    }
}

void CMusicManager::OnPlayerEvent(int kind, IPlayer::Handle stream)
{
    if (!stream || !Player()->IsValid(stream))
        return;
    SEntry* entry = nullptr;
    for (const SChannel& c : m_channels)
        if (c.entry->stream == stream)
            entry = c.entry;
    if (!entry)
        return;
    // A paused channel ignores the end event, so it stays listed for FadeAll to resume.
    if (kind == 0 && !entry->paused) {
        if (entry->afterEnd == SEntry::EThen::RESTART)
            Player()->Play(stream);
        else if (entry->afterEnd == SEntry::EThen::REMOVE)
            Remove(entry);
    } else if (kind == 3) {
        if (entry->afterFade == SEntry::EThen::REMOVE) {
            Remove(entry);
        } else if (entry->afterFade == SEntry::EThen::PAUSE) {
            entry->afterFade = SEntry::EThen::NOTHING;
            Player()->Pause(stream);
            entry->paused = true;
        }
    }
}

int CMusicManager::GetChannelVolume(int group) const
{
    if (group < 0 || group >= GROUP_COUNT)
        return 0;
    int master = 100;
    switch (kGroups[group].master) {
    case MASTER_MUSIC:
        master = m_music;
        break;
    case MASTER_ATMO:
        master = m_atmo;
        break;
    case MASTER_VIDEO:
        master = m_video;
        break;
    case MASTER_VOICE:
        master = m_voice;
        break;
    case MASTER_NONE:
        break;
    }
    // Multiplied before the division because these are integers: group 90 and master 80 give 72,
    // or 24 while m_dimmed is set. Dividing 80 by 100 first would give 0.
    const int volume = m_groups[group].volume * master / 100;
    return m_dimmed ? volume / 3 : volume;
}

int CMusicManager::GetGroupVolume(int group) const
{
    return group >= 0 && group < GROUP_COUNT ? m_groups[group].volume : 0;
}

void CMusicManager::Dim(bool fade, bool dim)
{
    // m_dimmed is changed only while the new volumes are computed and then put back, so here it
    // serves as an input to GetChannelVolume. A channel at 72 goes to 24 with dim and back to 72
    // without.
    const bool was = m_dimmed;
    m_dimmed = dim;
    for (const SChannel& c : m_channels) {
        if (!c.active || !Player()->IsPlaying(c.entry->stream))
            continue;
        if (fade)
            Player()->Fade(c.entry->stream, GetChannelVolume(c.group), kDimMs);
        else
            Player()->SetVolume(c.entry->stream, GetChannelVolume(c.group));
    }
    m_dimmed = was;
}

void CMusicManager::RestoreAfterDim()
{
    // A voice that still plays keeps the rest lowered; its own removal calls this again.
    if (!IsPlaying(VOICE))
        Dim(true, false);
}

bool CMusicManager::IsPlaying(int group, bool exclusive)
{
    int counted = 0;
    for (const SChannel& c : m_channels) {
        const bool counts =
            c.group == group && Player()->IsPlaying(c.entry->stream) && !Player()->IsPaused(c.entry->stream);
        if (counts && !exclusive)
            return true;
        counted += counts ? 1 : 0;
    }
    return exclusive && !m_channels.empty() && counted == static_cast<int>(m_channels.size());
}

bool CMusicManager::VideoPopupOrVoicePlays()
{
    return IsPlaying(VIDEOS) || IsPlaying(POPUPS) || IsPlaying(VOICE);
}

void CMusicManager::PlayEvent(int group, int key, int variant, bool loop)
{
    if (!m_running || m_mode == OFF || m_muted)
        return;
    if (group == -1) {
        StopChannels(true, -1, -1);
        return;
    }
    if (group == VIDEOS || group == POPUPS) {
        if (IsPlaying(VIDEOS) || IsPlaying(POPUPS))
            return;
        SEntry* entry = Choose(group, key, variant);
        if (!entry)
            return;
        // While a voice plays, the new sound itself starts at a third, because Play reads m_dimmed
        // through GetChannelVolume. Without a voice the others are lowered instead and the new
        // sound gets its full volume.
        m_dimmed = IsPlaying(VOICE);
        if (!m_dimmed)
            Dim(true, true);
        const bool played = Play(entry, group, loop);
        m_dimmed = false;
        // If nothing started, no removal will come to lift the dimming, so it is lifted here.
        if (played)
            entry->restoreOnRemove = true;
        else
            RestoreAfterDim();
        return;
    }
    if ((m_mode == MAIN_MENU && group == MAINMENU) || (m_mode == BATTLE && group == SEABATTLE)) {
        PlayOrQueue(Choose(group, key, variant), group, loop);
        return;
    }
    if (m_mode == SEA_MAP || m_mode == TOWN_VIEW)
        PlayModeEvent(group, Choose(group, key, variant), loop);
}

void CMusicManager::PlayModeEvent(int group, SEntry* entry, bool loop)
{
    if (group == MAINMENU || group == SEABATTLE || !entry)
        return;
    switch (group) {
    case JINGLES:
        if (Play(entry, group, loop))
            m_jingleBudget -= static_cast<int>(Player()->Length(entry->stream));
        return;
    case ATMOS:
        if (VideoPopupOrVoicePlays()) {
            m_pending.push_back(SQueued{entry, ATMOS, loop});
            return;
        }
        // PlayOrQueue would fade building music out, so while that plays the atmosphere starts
        // beside it.
        if (IsPlaying(BUILDING))
            Play(entry, group, loop);
        else
            PlayOrQueue(entry, group, loop);
        // The stream exists even when the entry was only queued, since PlayOrQueue opens it first.
        // Length 300 at frequency 20 gives a budget of 60, from which each jingle takes its own
        // length.
        if (entry->stream)
            m_jingleBudget =
                static_cast<int>(Player()->Length(entry->stream) * static_cast<float>(m_jingleFrequency)) / 100;
        m_atmosphere = true;
        return;
    case EVENTS:
        // Compared with the time of the last step, not the current time: after an event removed at
        // 100000, a step at 130000 still refuses and one at 130001 allows the next. Before the
        // first step m_lastUpdate is 0 and events are refused.
        if (IsPlaying(EVENTS) || m_lastEventEnd + kEventGapMs >= m_lastUpdate)
            return;
        if (VideoPopupOrVoicePlays()) {
            for (const SQueued& q : m_pending)
                if (q.group == EVENTS)
                    return;
            // Atmosphere and jingles are dropped at once, playing or waiting, so that they do not
            // hold up the event once the video, popup or voice is over.
            StopChannels(false, -1, ATMOS);
            StopChannels(false, -1, JINGLES);
            m_pending.push_back(SQueued{entry, EVENTS, loop});
            return;
        }
        if (IsPlaying(BUILDING))
            Play(entry, group, loop);
        else
            PlayOrQueue(entry, group, loop);
        return;
    case BG:
        if (IsPlaying(BUILDING))
            Play(entry, group, loop);
        else
            PlayOrQueue(entry, group, loop);
        // An atmosphere sets this flag and background music clears it, so Update fills silence
        // with the two in turn.
        m_atmosphere = false;
        return;
    case BUILDING:
        StopChannels(false, -1, VIDEOS);
        Play(entry, BUILDING, true);
        return;
    case VOICE:
        Play(entry, VOICE, false);
        return;
    default:
        return;
    }
}

void CMusicManager::PlayDelayed(int group, const std::string& file, int key, bool loop, int delayMs)
{
    if (!m_loaded || !m_running || m_mode == OFF || m_muted || group < 0 || group >= GROUP_COUNT)
        return;
    auto owned = std::make_unique<SEntry>();
    owned->file = file;
    owned->key = key;
    owned->variant = -1;
    // Lets Bury take the entry out of m_owned when it is done; group entries never carry this
    // flag.
    owned->owned = true;
    SEntry* entry = owned.get();
    m_owned.push_back(std::move(owned));
    if (delayMs > 0) {
        m_delayed.push_back(SQueued{entry, group, loop, timeGetTime() + static_cast<std::uint32_t>(delayMs)});
        return;
    }
    if (!Play(entry, group, loop))
        Bury(entry);
}

void CMusicManager::FadeAll(bool pause)
{
    if (!m_loaded || !m_running)
        return;
    for (const SChannel& c : m_channels) {
        // A channel already fading out must still end in REMOVE; PAUSE or NOTHING would overwrite
        // that and leave it listed.
        if (!c.active)
            continue;
        SEntry* e = c.entry;
        if (pause) {
            e->afterFade = SEntry::EThen::PAUSE;
            Player()->Fade(e->stream, 0, m_fadeOutPause);
        } else {
            // The pause fade may still be under way; if PAUSE stayed set, the end of the fade-in
            // would pause the stream again.
            e->afterFade = SEntry::EThen::NOTHING;
            Player()->Play(e->stream);
            e->paused = false;
            Player()->Fade(e->stream, GetChannelVolume(c.group), m_fadeInPause);
        }
    }
}

bool CMusicManager::JingleDue()
{
    if (IsPlaying(JINGLES) || m_jingleBudget <= 0)
        return false;
    const std::uint32_t now = timeGetTime();
    if (now - m_lastJingle < kJingleGapMs)
        return false;
    // Stored before the draw, so a lost draw also waits 8 seconds for the next one.
    m_lastJingle = now;
    const SChannel* atmosphere = nullptr;
    for (const SChannel& c : m_channels)
        if (c.group == ATMOS) {
            atmosphere = &c;
            break;
        }
    if (!atmosphere)
        return false;
    const float remaining = Player()->Length(atmosphere->entry->stream) - Player()->Position(atmosphere->entry->stream);
    if (remaining <= 0)
        return m_jingleBudget > 0;
    // A percentage of budget against what is left of the atmosphere: budget 60 gives 25 with 240
    // remaining and 75 with 80 remaining, so the chance rises toward the end. From 100 on the
    // jingle is certain.
    const int chance = static_cast<int>(static_cast<float>(m_jingleBudget) * 100.0f / remaining);
    if (chance >= 100)
        return true;
    return std::rand() % 101 <= chance;
}

void CMusicManager::Update()
{
    if (!m_loaded || !m_running || m_mode == OFF || m_muted)
        return;
    m_dead.clear();
    const std::uint32_t now = timeGetTime();
    for (std::size_t i = 0; i < m_delayed.size();) {
        // The signed difference keeps working when the 32-bit clock wraps to 0: with now at
        // 4294967280 and due at 16 it is -32, so the entry still waits, where a plain comparison
        // would call it due.
        if (static_cast<std::int32_t>(now - m_delayed[i].due) < 0) {
            ++i;
            continue;
        }
        // Copied because the erase destroys the element, and erased whatever Play returns, so a
        // file that fails is not tried again every step.
        const SQueued due = m_delayed[i];
        m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(i));
        if (!Play(due.entry, due.group, due.loop))
            Bury(due.entry);
    }
    if (m_mode == MAIN_MENU) {
        if (m_channels.empty())
            PlayEvent(MAINMENU, -1, -1, false);
    } else if (m_mode == BATTLE) {
        if (m_channels.empty()) {
            if (m_battleMusic == 1) {
                PlayEvent(SEABATTLE, 8, -1, false);
                m_battleMusic = 2;
            } else {
                Play(Choose(SEABATTLE, 9, -1), SEABATTLE, true);
            }
        }
    } else if (m_mode == SEA_MAP || m_mode == TOWN_VIEW) {
        // Building music alone does not count as filling the silence, so other sound is started
        // beside it.
        if (m_channels.empty() || IsPlaying(BUILDING, true)) {
            if (!m_pending.empty()) {
                // The newest waiting request goes first; one that cannot be played is dropped.
                const SQueued next = m_pending.back();
                m_pending.pop_back();
                if (!Play(next.entry, next.group, next.loop))
                    Bury(next.entry);
            } else if (m_atmosphere) {
                PlayEvent(BG, -1, -1, false);
            } else {
                PlayEvent(ATMOS, m_mode == SEA_MAP ? 13 : 15, -1, false);
            }
        } else if (IsPlaying(ATMOS) && JingleDue()) {
            PlayEvent(JINGLES, -1, -1, false);
        }
    }
    m_lastUpdate = now;
    Player()->Pump();
}

void CMusicManager::ApplyVolumes(int group)
{
    // Inactive channels are fading out, and a new volume would work against that fade.
    for (const SChannel& c : m_channels)
        if (c.active && (group == -1 || c.group == group) && Player()->IsPlaying(c.entry->stream))
            Player()->SetVolume(c.entry->stream, GetChannelVolume(c.group));
}

void CMusicManager::SetChannelVolume(int group, int volume)
{
    if (group < 0 || group >= GROUP_COUNT)
        return;
    m_groups[group].volume = volume;
    ApplyVolumes(group);
}

void CMusicManager::SetMaster(int& master, std::uint8_t volume)
{
    master = volume;
    // One master can serve several groups, so the volumes of all groups are applied again.
    ApplyVolumes(-1);
}

void CMusicManager::SetMusicVolume(std::uint8_t volume)
{
    SetMaster(m_music, volume);
}

void CMusicManager::SetAtmoVolume(std::uint8_t volume)
{
    SetMaster(m_atmo, volume);
}

void CMusicManager::SetVideoVolume(std::uint8_t volume)
{
    SetMaster(m_video, volume);
}

void CMusicManager::SetVoiceVolume(std::uint8_t volume)
{
    SetMaster(m_voice, volume);
}

CMusicManager* GetMusicManager()
{
    if (!g_musicManager)
        g_musicManager = new CMusicManager;
    return g_musicManager;
}

void DestroyMusicManager()
{
    // Pointers handed out by GetMusicManager become invalid here; a later call there creates a new
    // manager, which needs Init again.
    delete g_musicManager;
    g_musicManager = nullptr;
}
