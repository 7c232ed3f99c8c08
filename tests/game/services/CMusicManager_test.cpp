/*
 * Checks the music manager and its stream player on a faked clock, with empty sound files whose
 * lengths come from a table, so every start, fade and end falls on an exact millisecond. A fixture
 * test may change the length table first, then calls Load, which writes the ini and the files and
 * reads them, then sets a mode and starts the music. Run moves the clock and calls Update in 20 ms
 * steps, after which the tests read the channels, the pending pieces and the volumes. The last two
 * tests drive the stream player without the manager.
 */
#include "services/CMusicManager.h"
#include "services/CPluginStreams.h"

#include "OrvaneException.h"
#include "Win32Compat.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace {

using NTestSupport::CDataFolder;
using NTestSupport::CTempFolder;

// A music.ini with every group read (fade times 0 unless a line says otherwise) and one file
// per entry set. Each line is "SECTION KEY=VALUE"; the test's lines replace the defaults.
std::string MusicIni(std::initializer_list<const char*> lines = {})
{
    // Nested maps let a test's line replace a default key or open a new section. They also fix the
    // order of the text: sections and keys come out sorted, not in the order they were given.
    std::map<std::string, std::map<std::string, std::string>> ini;
    for (const char* k : {"Music", "Atmo", "Video", "Voice"})
        ini["DefaultVol"][k] = "100";
    for (const char* g :
         {"MAINMENU", "SEABATTLE", "JINGLES", "ATMOS", "EVENTS", "VIDEOS", "BG", "BUILDING", "POPUPS", "VOICE"})
        ini[g] = {{"Dir", "music"}, {"FadeInTime", "0"}, {"FadeOutTime", "0"}};
    for (const char* s : {"MAINMENU", "SEABATTLE_MUSIC", "SEABATTLE_ATMO", "JINGLES", "ATMO_SEEKARTE", "EVENT_POSITIV",
                          "BG", "POPUP_POSITIV", "VOICE", "BUILDING_GOVERNOR"}) {
        ini[s]["FileNames"] = std::string(s) + "_*.wav";
        ini[s]["Count"] = "1";
    }
    // Jingles are off unless a test asks for them, so none turns up in the names another test
    // expects.
    ini["JINGLES"]["Frequency"] = "0";
    // A line with "=" sets the key, even to an empty value; a line without one removes the key.
    // "BG Count=1000" gives section "BG", key "Count" and value "1000".
    for (const std::string line : lines) {
        const auto space = line.find(' ');
        const auto eq = line.find('=');
        const std::string section = line.substr(0, space);
        // Without "=" the length computed here is huge and substr cuts it at the end of the line,
        // so "BG FadeInTime" still yields the whole key "FadeInTime".
        const std::string key = line.substr(space + 1, eq - space - 1);
        if (eq == std::string::npos)
            ini[section].erase(key);
        else
            ini[section][key] = line.substr(eq + 1);
    }
    std::string text;
    for (const auto& [section, keys] : ini) {
        text += "[" + section + "]\n";
        for (const auto& [k, v] : keys)
            text += k + "=" + v + "\n";
    }
    return text;
}

// Holds one manager, its player and a temporary data folder on a clock that moves only through
// Tick. The members' order matters: the manager is declared after the player it points to, so it
// is destroyed before it.
class MusicManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the faked clock at 100000 before anything starts; the absolute times in the tests
        // count from there.
        Tick(0);
        // Both the files Load writes and the lengths the player reports, in milliseconds, come
        // from this table. A change must come before Load to affect which files exist.
        lengths = {{"MAINMENU_00.wav", 3000},
                   {"SEABATTLE_MUSIC_00.wav", 4000},
                   {"SEABATTLE_ATMO_00.wav", 1000},
                   {"JINGLES_00.wav", 2000},
                   {"ATMO_SEEKARTE_00.wav", 60000},
                   {"EVENT_POSITIV_00.wav", 1000},
                   {"BG_00.wav", 5000},
                   {"POPUP_POSITIV_00.wav", 1500},
                   {"VOICE_00.wav", 3000},
                   {"BUILDING_GOVERNOR_00.wav", 9000}};
    }
    // The override outlives the fixture, so it is lifted here; otherwise later tests would run on
    // a clock that stands still.
    void TearDown() override { NWin32::SetTimeOverride(std::nullopt); }

    // Writes the ini and the files it names, then reads it.
    void Load(const std::string& ini = MusicIni())
    {
        // The files have to be there before Init, which makes entries only for names it finds.
        folder.Write("music/music.ini", ini);
        for (const auto& [file, ms] : lengths)
            folder.Write("music/" + file, "");
        data = std::make_unique<CDataFolder>(folder.Path().string());
        music.SetPlayer(&streams);
        music.Init();
    }
    void Tick(std::uint32_t ms)
    {
        now += ms;
        NWin32::SetTimeOverride(now);
    }
    // Logic steps of 20 ms for that long.
    void Run(std::uint32_t ms)
    {
        // A time that is no multiple of 20 is rounded up: Run(30) makes two steps and moves the
        // clock 40 ms.
        for (std::uint32_t t = 0; t < ms; t += 20) {
            Tick(20);
            music.Update();
        }
    }
    // The short name of what plays, in starting order.
    std::string Playing() const
    {
        std::string names;
        for (const auto& c : music.Channels()) {
            if (!names.empty())
                names += ' ';
            // Skips the six characters of "music\" and stops before the last underscore:
            // "music\ATMO_SEEKARTE_00.wav" gives 13 characters from position 6, "ATMO_SEEKARTE".
            // It fits only files lying directly in that folder.
            names.append(c.entry->file, 6, c.entry->file.rfind('_') - 6);
        }
        return names;
    }
    // Asks the player, not the manager, so it sees the volume after master, dimming and fades. The
    // group's first channel counts; -1 means that the group has none.
    int VolumeOf(int group) const
    {
        for (const auto& c : music.Channels())
            if (c.group == group)
                return streams.Volume(c.entry->stream);
        return -1;
    }

    std::uint32_t now = 100000;
    std::map<std::string, int> lengths;
    CTempFolder folder{"music"};
    std::unique_ptr<CDataFolder> data;
    // Stands in for real sound data: the path is cut after its last slash or backslash and the
    // name looked up when the player asks. A name missing from the table gives -1.
    CPluginStreams streams{nullptr, [this](const std::string& file) {
                               const auto it = lengths.find(file.substr(file.find_last_of("\\/") + 1));
                               return it == lengths.end() ? -1 : it->second;
                           }};
    CMusicManager music;
};

TEST_F(MusicManager, NumberedFilesBecomeEntriesOnlyWhenTheyExist)
{
    // Written in reverse, so that the order of the entries below can come only from their numbers.
    folder.Write("music/atmo/see01.wav", "");
    folder.Write("music/atmo/see00.wav", "");
    Load(MusicIni({"ATMOS Dir=music\\atmo", "ATMOS FadeInTime=700", "ATMOS FadeOutTime=300", "ATMOS Volume=90",
                   "ATMO_SEEKARTE FileNames=see*.wav", "ATMO_SEEKARTE Count=3",
                   "ATMO_UNWETTER FileNames=", "ATMO_STADTANSICHT FileNames=see*.wav", "ATMO_STADTANSICHT Count=2"}));
    const auto& g = music.Group(CMusicManager::ATMOS);
    ASSERT_EQ(g.entries.size(), 2u);  // see02 is missing; the empty set skips the town's set too
    EXPECT_EQ(g.entries[0]->file, "music\\atmo\\see00.wav");
    EXPECT_EQ(g.entries[1]->file, "music\\atmo\\see01.wav");
    EXPECT_EQ(g.entries[1]->key, 13);
    EXPECT_EQ(g.entries[1]->variant, 1);
    EXPECT_EQ(g.fadeIn, 700);
    EXPECT_EQ(g.fadeOut, 300);
    EXPECT_EQ(g.volume, 90);
    EXPECT_EQ(music.GetJingleFrequency(), 0);
    // The ini names neither pause time; these are the values that hold without it. The pausing
    // test waits for exactly these times.
    EXPECT_EQ(music.GetFadeInPauseTime(), 2000);
    EXPECT_EQ(music.GetFadeOutPauseTime(), 500);
}

TEST_F(MusicManager, MissingTimesCountsAndVolumesOutOfRangeAreRefused)
{
    struct Case {
        const char* label;
        std::string ini;
        const char* text;  // null: read without error
    } cases[] = {
        {"no fade-in time", MusicIni({"BG FadeInTime"}), "load music ini :: invalid  key found: 'FadeInTime'"},
        {"no fade-out time", MusicIni({"BG FadeOutTime"}), "load music ini :: invalid  key found: 'FadeOutTime'"},
        {"no count", MusicIni({"BG Count"}), "load music ini :: invalid  key found: 'Count'"},
        {"count 1001", MusicIni({"BG Count=1001"}), "load music ini :: invalid  key found: 'Count'"},
        {"count 1000", MusicIni({"BG Count=1000"}), nullptr},
        // Volumes are percentages: a group volume times a master over 100.
        {"group volume 101", MusicIni({"BG Volume=101"}), "load music ini :: invalid  key found: 'Volume'"},
        {"group volume -1", MusicIni({"BG Volume=-1"}), "load music ini :: invalid  key found: 'Volume'"},
        {"group volume 100", MusicIni({"BG Count=1000", "BG Volume=100"}), nullptr},
        {"group volume 0", MusicIni({"BG Count=1000", "BG Volume=0"}), nullptr},
        {"master 101", MusicIni({"DefaultVol Music=101"}), "load music ini :: invalid  key found: 'Music'"},
        {"master far above", MusicIni({"DefaultVol Atmo=2147483647"}), "load music ini :: invalid  key found: 'Atmo'"},
        {"master -1", MusicIni({"DefaultVol Voice=-1"}), "load music ini :: invalid  key found: 'Voice'"},
        {"master 100", MusicIni({"BG Count=1000", "DefaultVol Video=100"}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTempFolder f{"musicini"};
        f.Write("music/music.ini", c.ini);
        // The only sound file here. Numbers begin at 0, so the set reaches 999 only with a Count
        // of 1000, the highest one accepted; that is why each case that loads sets it.
        f.Write("music/BG_999.wav", "");
        CDataFolder d(f.Path().string());
        CMusicManager m;
        if (!c.text) {
            EXPECT_NO_THROW(m.Init());
            ASSERT_EQ(m.Group(CMusicManager::BG).entries.size(), 1u);
            EXPECT_EQ(m.Group(CMusicManager::BG).entries[0]->file, "music\\BG_999.wav");
            continue;
        }
        try {
            m.Init();
            ADD_FAILURE() << "no exception";
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetText(), c.text);
        }
        // A refused ini must not leave a half-read manager that counts as loaded.
        EXPECT_FALSE(m.IsLoaded());
    }
}

TEST_F(MusicManager, AFileNameIsNeverAFormat)
{
    // The star alone is replaced by the number, so the name sought is "BG_%s00.wav", percent sign
    // included. The folder holds "BG_%s.wav" and "BG_00.wav", and neither may match.
    folder.Write("music/BG_%s.wav", "");
    Load(MusicIni({"BG FileNames=BG_%s*.wav"}));
    EXPECT_TRUE(music.Group(CMusicManager::BG).entries.empty());
}

TEST_F(MusicManager, VolumeIsGroupTimesMasterAndAThirdWhileAVoiceSpeaks)
{
    Load();
    music.SetMusicVolume(50);
    music.SetChannelVolume(CMusicManager::POPUPS, 80);
    // 80 of the group times 50 of the master over 100 is 40.
    EXPECT_EQ(music.GetChannelVolume(CMusicManager::POPUPS), 40);
    music.SetChannelVolume(CMusicManager::BUILDING, 70);
    EXPECT_EQ(music.GetChannelVolume(CMusicManager::BUILDING), 70);  // no master

    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    music.PlayEvent(CMusicManager::VOICE, -1, -1, false);
    music.PlayEvent(CMusicManager::POPUPS, -1, -1, false);
    Run(20);
    // A third of 40, rounded down. The popup starts while the voice already speaks, so it is at
    // its dimmed volume after one step, whereas a piece already playing glides down over 2000 ms.
    EXPECT_EQ(VolumeOf(CMusicManager::POPUPS), 13);
}

TEST_F(MusicManager, AVoiceDimsTheOthersToAThirdAndTheyComeBackAfterIt)
{
    Load();
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    Run(100);
    ASSERT_EQ(Playing(), "ATMO_SEEKARTE");
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 100);
    music.PlayDelayed(CMusicManager::VOICE, "music\\VOICE_00.wav", 16, false, 500);
    // One step short of the 500 ms delay; the next step reaches it and starts the voice.
    Run(480);
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE");
    Run(20);
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE VOICE");
    Run(1000);
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 67);  // halfway down to 33
    Run(1000);
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 33);
    Run(1000);  // the voice has ended and its own entry is gone
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE");
    // The way back up takes up to 2000 ms as well.
    Run(2000);
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 100);
}

TEST_F(MusicManager, APopupWithoutAVoiceDimsTheOthersUntilItEnds)
{
    Load();
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    Run(20);
    music.PlayEvent(CMusicManager::POPUPS, -1, -1, false);
    music.PlayEvent(CMusicManager::VIDEOS, -1, -1, false);  // a popup plays: nothing
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE POPUP_POSITIV");
    Run(1000);
    EXPECT_EQ(VolumeOf(CMusicManager::POPUPS), 100);
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 67);
    // The popup ends after 1500 ms, before the 2000 ms of dimming are over, so the atmosphere
    // turns back up from partway.
    Run(500);
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE");
    Run(2000);
    EXPECT_EQ(VolumeOf(CMusicManager::ATMOS), 100);
}

TEST_F(MusicManager, TheSeaMapAlternatesAtmosphereAndBackground)
{
    // At its usual 60 s the atmosphere would outlast the loop. With 3 s and a background of 5 s,
    // the fifth piece starts after about 16 of the loop's 20 s.
    lengths["ATMO_SEEKARTE_00.wav"] = 3000;
    Load();
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    std::string order;
    std::string last;
    for (int step = 0; step < 1000; ++step) {
        Run(20);
        const std::string p = Playing();
        // Only changes are noted. A silent step empties last, so a piece that followed itself
        // after a gap would be listed twice and break the expected order.
        if (!p.empty() && p != last)
            order += (order.empty() ? "" : " ") + p;
        last = p;
    }
    EXPECT_EQ(order.substr(0, 47), "ATMO_SEEKARTE BG ATMO_SEEKARTE BG ATMO_SEEKARTE");
}

TEST_F(MusicManager, JinglesComeDuringTheAtmosphereAtLeastEightSecondsApart)
{
    Load(MusicIni({"JINGLES Frequency=100"}));
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> ends;
    bool jingle = false;
    // 3000 steps of 20 ms are the 60 s the atmosphere lasts.
    for (int step = 0; step < 3000; ++step) {
        Run(20);
        const bool now_ = music.IsPlaying(CMusicManager::JINGLES);
        if (now_ && !jingle)
            starts.push_back(now);
        if (!now_ && jingle)
            ends.push_back(now);
        jingle = now_;
        ASSERT_TRUE(!now_ || music.IsPlaying(CMusicManager::ATMOS));
    }
    // The budget (the whole atmosphere at 100 %) is above what remains, so every check that
    // may start one does: the first at once, then 8 s after each jingle's end.
    ASSERT_GE(starts.size(), 3u);
    // The first step after 100000. A jingle lasts 2 s, so this one ends at 102020 and the next
    // starts at 110020.
    EXPECT_EQ(starts[0], 100020u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - ends[i - 1], 8000u) << i;
}

TEST_F(MusicManager, ASecondEventWithinThirtySecondsOfTheLastOneIsIgnored)
{
    Load();
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    Run(20);
    music.PlayEvent(CMusicManager::EVENTS, -1, -1, false);  // the atmosphere stops, the event waits
    ASSERT_EQ(music.Pending().size(), 1u);
    Run(20);
    ASSERT_EQ(Playing(), "EVENT_POSITIV");
    Run(1000);  // it ends in this step
    ASSERT_EQ(Playing(), "");
    Run(20);
    ASSERT_EQ(Playing(), "BG");
    Run(30000 - 20);  // the last update is 30000 ms after the end
    // Exactly 30000 ms after the end is still too early; the step after it, at 30020 ms, is the
    // first at which an event is taken.
    music.PlayEvent(CMusicManager::EVENTS, -1, -1, false);
    EXPECT_TRUE(music.Pending().empty());
    Run(20);
    music.PlayEvent(CMusicManager::EVENTS, -1, -1, false);
    ASSERT_EQ(music.Pending().size(), 1u);
    EXPECT_EQ(music.Pending()[0].group, CMusicManager::EVENTS);
}

TEST_F(MusicManager, ABattlePlaysOneBattlePieceThenLoopsTheBattleAtmosphere)
{
    Load();
    music.SetMode(CMusicManager::MAIN_MENU);
    music.Start();
    EXPECT_EQ(Playing(), "MAINMENU");
    music.Stop(true);
    music.SetMode(CMusicManager::BATTLE);
    music.Start();
    EXPECT_EQ(Playing(), "SEABATTLE_MUSIC");
    // The piece ends at 4000 ms and the following step starts the atmosphere.
    Run(4020);
    ASSERT_EQ(Playing(), "SEABATTLE_ATMO");
    // The handle is kept to tell a restart of the same stream from a newly opened one.
    const auto stream = music.Channels()[0].entry->stream;
    Run(5000);  // five ends, each a restart of the same stream
    EXPECT_EQ(Playing(), "SEABATTLE_ATMO");
    EXPECT_EQ(music.Channels()[0].entry->stream, stream);
}

TEST_F(MusicManager, ABattleWithoutItsAtmosphereFallsSilentAfterItsPiece)
{
    // Load writes its files from this table, so this removes the file as well as its length.
    lengths.erase("SEABATTLE_ATMO_00.wav");
    Load();
    music.SetMode(CMusicManager::BATTLE);
    music.Start();
    EXPECT_EQ(Playing(), "SEABATTLE_MUSIC");
    // The loop asked for then has no piece to open: nothing plays, step after step.
    Run(4020);
    EXPECT_EQ(Playing(), "");
    Run(1000);
    EXPECT_EQ(Playing(), "");
    EXPECT_TRUE(music.Channels().empty());
}

TEST_F(MusicManager, FadingOutQueuesTheNextPiece)
{
    Load(MusicIni({"ATMOS FadeOutTime=1000"}));
    music.SetMode(CMusicManager::SEA_MAP);
    music.Start();
    Run(20);
    music.PlayEvent(CMusicManager::BG, -1, -1, false);
    EXPECT_EQ(Playing(), "ATMO_SEEKARTE");
    ASSERT_EQ(music.Pending().size(), 1u);
    // While fading out, the old piece still sounds and keeps its channel, but is no longer active;
    // the new one waits until that channel is gone.
    EXPECT_FALSE(music.Channels()[0].active);
    Run(1000);
    EXPECT_EQ(Playing(), "");
    Run(20);
    EXPECT_EQ(Playing(), "BG");
    EXPECT_TRUE(music.Pending().empty());
}

TEST_F(MusicManager, PausingFadesOutAndResumingFadesBackIn)
{
    Load();
    music.SetMode(CMusicManager::TOWN_VIEW);
    music.PlayEvent(CMusicManager::BUILDING, -1, -1, false);  // not running: nothing
    music.Start();
    music.PlayEvent(CMusicManager::BUILDING, -1, -1, false);
    EXPECT_EQ(Playing(), "BUILDING_GOVERNOR");
    Run(20);
    const auto stream = music.Channels()[0].entry->stream;
    music.FadeAll(true);
    Run(500);
    EXPECT_TRUE(streams.IsPaused(stream));
    EXPECT_TRUE(music.Channels()[0].entry->paused);
    // Far longer than the piece's 9000 ms, so a stream whose time ran on during the pause would
    // have ended.
    Run(20000);  // paused streams never end
    EXPECT_EQ(Playing(), "BUILDING_GOVERNOR");
    music.FadeAll(false);
    Run(2000);
    EXPECT_FALSE(streams.IsPaused(stream));
    EXPECT_EQ(streams.Volume(stream), 100);
}

TEST_F(MusicManager, MuteStopsAndUnmuteStartsAgain)
{
    Load();
    music.SetMode(CMusicManager::MAIN_MENU);
    music.Start();
    EXPECT_EQ(Playing(), "MAINMENU");
    music.SetMuted(true);
    EXPECT_FALSE(music.IsRunning());
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(streams.OpenStreams(), 0u);
    // No Start is needed: the manager keeps its mode through the mute and takes the music up again
    // itself.
    music.SetMuted(false);
    EXPECT_EQ(Playing(), "MAINMENU");
    music.SetMode(CMusicManager::OFF);
    EXPECT_EQ(Playing(), "");
}

TEST_F(MusicManager, AResetCutsTheStreamsOff)
{
    Load();
    music.SetMode(CMusicManager::MAIN_MENU);
    music.Start();
    music.PlayDelayed(CMusicManager::VOICE, "music\\VOICE_00.wav", 16, false, 100);
    music.Reset();
    EXPECT_FALSE(music.IsLoaded());
    EXPECT_EQ(music.GetMusicVolume(), 0);
    // Past both the stream's 3000 ms and the delayed voice's 100 ms, so either would show up now
    // if Reset had left it behind.
    Tick(10000);
    streams.Pump();  // the old stream ends; its event reaches nobody
    music.Update();
    EXPECT_EQ(Playing(), "");
}

TEST(PluginStreams, WaveLengthFromTheDataChunk)
{
    // Lowest byte first, as WAVE files store numbers. The list of chars keeps zero bytes, at which
    // a C string would end.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // In the 16 bytes of the format chunk only the byte rate, at offset 8, is filled in. The
    // length is data size times 1000 over that rate: 22050 * 1000 / 44100 = 500 ms. The data
    // chunks carry only their size, with no samples behind it.
    const std::string fmt = "fmt " + u32(16) + std::string(8, '\0') + u32(44100) + std::string(4, '\0');
    struct Case {
        const char* label;
        std::string bytes;
        int ms;
    } cases[] = {
        {"one second", "RIFF" + u32(0) + "WAVE" + fmt + "data" + u32(44100), 1000},
        {"odd chunk padded", "RIFF" + u32(0) + "WAVE" + "LIST" + u32(3) + "abc_" + fmt + "data" + u32(22050), 500},
        {"no fmt", "RIFF" + u32(0) + "WAVE" + "data" + u32(44100), 0},
        {"not wave", "RIFF" + u32(0) + "AVI " + fmt + "data" + u32(44100), 0},
        {"chunk past the end", "RIFF" + u32(0) + "WAVE" + "LIST" + u32(0xfffffff0) + fmt + "data" + u32(1), 0},
        {"short", "RIFF", 0},
    };
    // The oversized chunk would make a 32-bit position wrap: 12 + 8 + 0xfffffff0 comes out as 4,
    // back inside the file. It has to count as the end and give 0.
    for (const Case& c : cases)
        EXPECT_EQ(CPluginStreams::WaveLengthMs(c.bytes), c.ms) << c.label;
}

TEST(PluginStreams, AHandlerMayReleaseStreams)
{
    NWin32::SetTimeOverride(1000);
    CPluginStreams s(nullptr, [](const std::string&) { return 100; });
    const auto a = s.Open("a");
    const auto b = s.Open("b");
    int events = 0;
    s.Connect(a, [&](int kind, CPluginStreams::Handle) {
        ++events;
        EXPECT_EQ(kind, 0);
        // Both streams are due in the same Pump, and the first handler releases its own stream and
        // the other while Pump is still at work. The second handler must then not be called, which
        // is why only one event is counted.
        s.Release(a);
        s.Release(b);
    });
    s.Connect(b, [&](int, CPluginStreams::Handle) { ++events; });
    s.Play(a);
    s.Play(b);
    // One millisecond before the 100 ms are over; the end is reported at 1100, not earlier.
    NWin32::SetTimeOverride(1099);
    s.Pump();
    EXPECT_EQ(events, 0);
    NWin32::SetTimeOverride(1100);
    s.Pump();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(s.OpenStreams(), 0u);
    NWin32::SetTimeOverride(std::nullopt);
}

}  // namespace
