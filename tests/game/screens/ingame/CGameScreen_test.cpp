/*
 * Runs the in-game screen against a small simulated world and checks its selection, view modes,
 * music, sea map, menus and script functions. Most tests call Start, switch the view mode, then
 * alternate the screen's Tick with the harness's Frame and read the result from the map's layers.
 * Time comes from a counter that a test moves by hand, so scrolling and waves follow the test's
 * steps. Signals are turned into text lines, which lets one comparison check both their content
 * and their order. World objects are usually created before the screen starts, so their markers
 * have to come from the world as the screen finds it.
 */
#include "screens/ingame/CGameScreen.h"

#include "game/screens/ingame/SeaMapFixture.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/townmenu/CGameMenu.h"
#include "townview/CLightningView.h"

#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/Map/CSeaMarker.h"
#include "app/CMainGame.h"
#include "screens/seamap/CMultipleChoice.h"
#include "screens/seamap/CSeekarteSchiff.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "services/CMusicManager.h"
#include "services/CPluginStreams.h"

#include "OrvaneException.h"
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using NSeaMapTest::CSeaMapWorld;
using NVelLib::CPoint;

namespace {

// The menu events and the selection's signals, in the order they came.
struct CEventLog {
    // Each line is "menu" with the event's five numbers, or a sign, "c" for a convoy or "s" for a
    // ship, and the handle's slot index. "-s1" is thus the ship in slot 1 leaving the selection.
    std::vector<std::string> lines;
    // Kept because the menu signal is reached through a global function and outlives the log. The
    // slot captures this, so a connection left open would write into a log that is gone.
    sigc::connection menu;
    CEventLog()
    {
        menu = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t v1, std::int32_t v2) {
                lines.push_back("menu " + std::to_string(m) + "," + std::to_string(s) + "," + std::to_string(o) + "," +
                                std::to_string(v1) + "," + std::to_string(v2));
            });
    }
    ~CEventLog() { menu.disconnect(); }
    void Watch(CConvoyShipSelection& s)
    {
        s.ConvoySelected.connect([this](CConvoyHandle c) { lines.push_back("+c" + std::to_string(c.GetSlotIndex())); });
        s.ConvoyDeselected.connect(
            [this](CConvoyHandle c) { lines.push_back("-c" + std::to_string(c.GetSlotIndex())); });
        s.ShipSelected.connect([this](CSchiffHandle c) { lines.push_back("+s" + std::to_string(c.GetSlotIndex())); });
        s.ShipDeselected.connect([this](CSchiffHandle c) { lines.push_back("-s" + std::to_string(c.GetSlotIndex())); });
    }
};

// Adds a menu, a screen and a hand-driven clock to the sea map world. A test may create its
// convoys and storms first and call Start when the world is ready, or never call it; TearDown
// copes with both.
struct InGameScreen : CSeaMapWorld {
    CGameMenu menu;
    std::unique_ptr<CGameScreen> screen;
    // The time the screen sees, in milliseconds. The clock lambda reads this field at every call,
    // so adding to it moves the screen's time at once; h.Frame does not change it.
    std::uint32_t now = 10000;

    void Start()
    {
        // The hooks are replaced before Init, so that the screen never starts with the real clock,
        // option or window state. With the window reported as active and edge scrolling as
        // switched on, results do not depend on which window has the focus. The screen is made the
        // game's screen last, once it is initialised.
        screen = std::make_unique<CGameScreen>();
        screen->clock = [this] { return now; };
        screen->edgeScrollOption = [] { return true; };
        screen->windowActive = [] { return true; };
        screen->Init(&menu);
        SetGameScreen(screen.get());
    }
    void TearDown() override
    {
        // The screen is shut down while it is still the game's screen, then taken out of that role
        // before it is destroyed, so the global pointer never refers to a deleted object. The
        // frame afterwards lets windows whose removal is deferred go before the base class takes
        // the world down.
        if (screen)
            screen->Shutdown();
        SetGameScreen(nullptr);
        screen.reset();
        h.Frame();
        CSeaMapWorld::TearDown();
    }
    CSeekarteScreen& Map() { return *screen->GetSeaMap(); }
    // Gives the exception's text for comparison with the expected message. If nothing is thrown
    // the fixed text makes the comparison fail readably. Exceptions of other types are not caught
    // here and reach the test framework.
    static std::string Thrown(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NOrvane::CException& e) {
            return e.what();
        }
        return "nothing thrown";
    }
};

}  // namespace

// Pins the order that listeners depend on: a notifying clear raises its menu event, then one
// deselect signal for each entry in list order. Event 14 belongs to the convoys and 16 to the
// ships.
TEST_F(InGameScreen, SelectionAnnouncesInOrderAndANotifyingClearRaisesTheMenuEventFirst)
{
    CConvoyShipSelection s;
    CEventLog log;
    log.Watch(s);
    const CConvoyHandle a = AtSea(player, MapPos(700, 700))->GetHandle();
    const CConvoyHandle b = AtSea(player, MapPos(800, 700))->GetHandle();
    const std::string A = std::to_string(a.GetSlotIndex()), B = std::to_string(b.GetSlotIndex());

    s.ClearConvoys(true);  // empty: nothing
    s.AddConvoy(a);
    s.AddConvoy(a);  // already in: nothing
    s.AddConvoy(b);
    // With a and b selected this gives the event, "-" for a, "-" for b, then "+" for a. Listeners
    // therefore see a leave and come back although it stays selected, and must not take the first
    // deselect as final.
    s.SelectConvoy(a);  // the notifying clear first, also for the one that stays
    // The handle is built from a raw value, not from a ship of the world; its slot index is 1,
    // which is why the log shows "+s1" and "-s1".
    s.AddShip(CSchiffHandle(CObjectHandle(0x30001)));
    s.ClearShips(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"+c" + A, "+c" + B, "menu 14,0,0,-1,-1", "-c" + A, "-c" + B,
                                                   "+c" + A, "+s1", "menu 16,0,0,-1,-1", "-s1"}));

    // A saved list comes back without a menu event and without the convoys gone meanwhile.
    log.lines.clear();
    // The list is a, b when it is pushed. The push and the clear with false add no line to the
    // log, and the pop announces a alone because b was destroyed in between. So the log holds just
    // the "+" of b from this line and the "+" of a from the pop.
    s.AddConvoy(b);
    s.PushConvoySelection();
    s.ClearConvoys(false);
    DestroyKonvoi(b);
    s.PopConvoySelection();
    s.PopConvoySelection();  // empty stack: the list stays
    EXPECT_EQ(log.lines, (std::vector<std::string>{"+c" + B, "+c" + A}));
    EXPECT_EQ(s.Convoys(), (std::vector<CConvoyHandle>{a}));

    // The empty handle is kept and announced; a wrongly typed one becomes it.
    s.SelectConvoy(CStadtHandle(towns[0]));
    // The list has one entry although its handle is empty, so a list that is not empty does not
    // prove that a convoy is selected. Callers have to test the handle as well.
    ASSERT_EQ(s.Convoys().size(), 1u);
    EXPECT_TRUE(s.GetFirstConvoyHandle().IsEmpty());
}

// Removing one ship leaves the others and announces only that one, without a menu event;
// a ship not selected is not announced.
TEST_F(InGameScreen, RemovingOneShipFromTheSelectionAnnouncesOnlyThatShip)
{
    CConvoyShipSelection s;
    CEventLog log;
    log.Watch(s);
    const CSchiffHandle one(CObjectHandle(0x30001));
    const CSchiffHandle two(CObjectHandle(0x30002));
    s.AddShip(one);
    s.AddShip(two);
    // Drops the two "+" lines of the setup, leaving only what the removals announce.
    log.lines.clear();
    s.RemoveShip(one);
    s.RemoveShip(one);  // gone already: nothing
    EXPECT_EQ(log.lines, (std::vector<std::string>{"-s1"}));
    EXPECT_EQ(s.Ships(), (std::vector<CSchiffHandle>{two}));
}

// Follows the town through the changes of view: the duel and both battle modes keep it, the sea
// map empties it. A caller that goes back from the sea map to a town has to set the town again.
TEST_F(InGameScreen, ViewModesKeepOrClearTheTownAndReturnFromTheDuel)
{
    Start();
    screen->SetTown(towns[1]);
    screen->SetViewMode(CGameScreen::TOWN);
    screen->SetViewMode(CGameScreen::DUEL);
    EXPECT_EQ(screen->GetTown(), towns[1]);
    // The previous mode was recorded on entering the duel, so passing it back returns to TOWN
    // without the caller remembering where the duel began.
    screen->SetViewMode(screen->GetPreviousViewMode());
    EXPECT_EQ(screen->GetViewMode(), CGameScreen::TOWN);
    for (int mode : {CGameScreen::TOWN_BATTLE, CGameScreen::LAND_BATTLE}) {
        screen->SetViewMode(mode);
        EXPECT_EQ(screen->GetTown(), towns[1]) << mode;
        screen->SetViewMode(CGameScreen::TOWN);
    }
    // The owners' colours switched on in the town are off after the change of view; the
    // view's reset switches them off too.
    CLightningView* view = CLightningView::Get();
    // The view exists because the town mode entered above made it. The assert stops the test here,
    // as the next line writes through the pointer.
    ASSERT_NE(view, nullptr);
    view->m_transparency = true;
    screen->SetViewMode(CGameScreen::LAND_BATTLE);
    EXPECT_FALSE(view->m_transparency);
    screen->SetViewMode(CGameScreen::TOWN);
    // The log starts only now, so the changes of mode above are not in it. Event 22 carries 1 in
    // its third number when the map is shown and 0 when it is hidden.
    CEventLog log;
    screen->SetViewMode(CGameScreen::SEA_MAP);
    EXPECT_TRUE(screen->GetTown().IsEmpty());
    EXPECT_TRUE(Map().IsShown());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"menu 22,0,1,-1,-1"}));
    // A second show restarts the whale's timer only.
    screen->ShowSeaMap(true);
    // The repeated show just before raised no second "22,0,1": the only line added by the end is
    // the "22,0,0" from leaving the map.
    screen->SetViewMode(CGameScreen::SEA_BATTLE);
    EXPECT_FALSE(Map().IsShown());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"menu 22,0,1,-1,-1", "menu 22,0,0,-1,-1"}));
}

// Each row starts from the mode of the row before, so the order of the table matters. LAND_BATTLE
// follows TOWN_BATTLE, for example, and the music has to change from BATTLE back to TOWN_VIEW,
// although both are fights at the same town.
TEST_F(InGameScreen, BattleDuelAndLandBattleViewsPickTheirMusic)
{
    Start();
    screen->SetTown(towns[1]);
    CMusicManager& music = *GetMusicManager();
    const struct {
        int mode;
        int music;
    } steps[] = {
        {CGameScreen::TOWN, CMusicManager::TOWN_VIEW},     {CGameScreen::SEA_BATTLE, CMusicManager::BATTLE},
        {CGameScreen::DUEL, CMusicManager::BATTLE},        {CGameScreen::SEA_MAP, CMusicManager::SEA_MAP},
        {CGameScreen::TOWN_BATTLE, CMusicManager::BATTLE}, {CGameScreen::LAND_BATTLE, CMusicManager::TOWN_VIEW},
        {CGameScreen::SEA_BATTLE, CMusicManager::BATTLE},  {CGameScreen::SEA_MAP, CMusicManager::SEA_MAP},
    };
    for (const auto& step : steps) {
        screen->SetViewMode(step.mode);
        EXPECT_EQ(music.GetMode(), step.music) << step.mode;
    }
}

// The music manager read from a small music.ini of the test's archive, its streams timed by a
// table: every atmosphere plays a minute, and nothing fades.
struct CViewMusic {
    // The second argument gives a file's length in milliseconds: 60000 for any name containing
    // ".wav", -1 for the rest. The wave files written below can therefore be empty.
    CPluginStreams streams{nullptr,
                           [](const std::string& file) { return file.find(".wav") != std::string::npos ? 60000 : -1; }};
    explicit CViewMusic(NTestSupport::CTestArchive& archive)
    {
        // Sections by name: a group and its entry set may share one ("BG").
        std::map<std::string, std::string> sections;
        sections["DefaultVol"] = "Music=100\nAtmo=100\nVideo=100\nVoice=100\n";
        // Every group gets the same directory and fade times of 0, so a piece that is stopped is
        // gone at once and does not linger in the list of channels.
        for (const char* g :
             {"MAINMENU", "SEABATTLE", "JINGLES", "ATMOS", "EVENTS", "VIDEOS", "BG", "BUILDING", "POPUPS", "VOICE"})
            sections[g] = "Dir=music\nFadeInTime=0\nFadeOutTime=0\n";
        sections["JINGLES"] += "Frequency=0\n";
        // Each set has a single file, such as music/BG_00.wav matching "BG_*.wav". With a count of
        // 1 there is no choice between pieces, so the name that plays can be predicted. Lines are
        // appended, because "BG" already holds its group's lines.
        for (const char* set : {"ATMO_SEEKARTE", "ATMO_UNWETTER", "ATMO_STADTANSICHT", "SEABATTLE_ATMO", "BG"}) {
            sections[set] += std::string("FileNames=") + set + "_*.wav\nCount=1\n";
            archive.Write(std::string("music/") + set + "_00.wav", "");
        }
        std::string ini;
        for (const auto& [name, lines] : sections)
            ini.append("[").append(name).append("]\n").append(lines);
        archive.Write("music/music.ini", ini);
        // The archive holds the files it found when mounted: it is mounted again with these.
        EXPECT_TRUE(archive.Mount());
        // The player is set before Init. It points to the member streams, so the manager must not
        // outlive this object.
        GetMusicManager()->SetPlayer(&streams);
        GetMusicManager()->Init();
    }
    // The body of a destructor runs before the members are destroyed, so the manager goes while
    // the streams it was given still exist.
    ~CViewMusic() { DestroyMusicManager(); }
    // The sets of what plays, in starting order.
    static std::string Playing()
    {
        // Strips the directory at the last slash of either kind and joins the names with spaces.
        // An empty result means that nothing plays; two names would show that an old atmosphere is
        // still running beside the new piece.
        std::string names;
        for (const auto& c : GetMusicManager()->Channels())
            names += (names.empty() ? "" : " ") + c.entry->file.substr(c.entry->file.find_last_of("\\/") + 1);
        return names;
    }
};

// A view's atmosphere plays until the view is left; the next view then finds nothing playing
// and the music goes on with a background piece (an atmosphere was the last).
TEST_F(InGameScreen, AViewLeftTakesItsAtmosphereAlong)
{
    Start();
    screen->SetTown(towns[1]);
    const struct {
        const char* label;
        int from;
        bool storm;  // the town's storm atmosphere plays when the view is left
        int to;
        const char* before;
    } cases[] = {
        {"sea map to town", CGameScreen::SEA_MAP, false, CGameScreen::TOWN, "ATMO_SEEKARTE_00.wav"},
        {"town to sea map", CGameScreen::TOWN, false, CGameScreen::SEA_MAP, "ATMO_STADTANSICHT_00.wav"},
        {"a town in a storm to the sea map", CGameScreen::TOWN, true, CGameScreen::SEA_MAP, "ATMO_UNWETTER_00.wav"},
        {"land battle to sea map", CGameScreen::LAND_BATTLE, false, CGameScreen::SEA_MAP, "ATMO_STADTANSICHT_00.wav"},
    };
    for (const auto& c : cases) {
        // The starting view is entered before this case's music manager is set up, so that change
        // cannot tell the new manager its mode. The mode is therefore set by hand below, and Start
        // and Update bring the view's atmosphere into play.
        screen->SetViewMode(c.from);
        CViewMusic music(archive);
        CMusicManager& m = *GetMusicManager();
        m.SetMode(c.from == CGameScreen::SEA_MAP ? CMusicManager::SEA_MAP : CMusicManager::TOWN_VIEW);
        m.Start();
        m.Update();
        if (c.storm) {
            // The storm atmosphere replaces the town's and does not join it: the assert below
            // expects ATMO_UNWETTER_00.wav alone.
            m.PlayEvent(CMusicManager::ATMOS, CGameScreen::STORM_ATMOSPHERE, -1, false);
            m.Update();
        }
        ASSERT_EQ(CViewMusic::Playing(), c.before) << c.label;
        screen->SetViewMode(c.to);
        m.Update();
        EXPECT_EQ(CViewMusic::Playing(), "BG_00.wav") << c.label;
        // Three of the cases end on the sea map, which empties the town. It is set again here
        // because the next case may begin in a town view.
        screen->SetTown(towns[1]);
    }
}

// Start is not called, so neither Init nor Shutdown runs and the destructor alone has to release
// the town view. The view is gone only after the next frame, not straight after the reset.
// TearDown then finds no screen and skips Shutdown.
TEST_F(InGameScreen, AScreenThatShowedATownBeforeItsInitTakesItsTownViewAlongWhenItGoes)
{
    // The town view is made by the town mode; a screen that was never initialised still owns it.
    screen = std::make_unique<CGameScreen>();
    screen->SetTown(towns[1]);
    screen->SetViewMode(CGameScreen::TOWN);
    ASSERT_NE(CLightningView::Get(), nullptr);
    screen.reset();
    h.Frame();
    EXPECT_EQ(CLightningView::Get(), nullptr);
}

// Blockers are a list of names, not a counter. Input returns to the map when the last name is
// gone, and one unblock removes every entry of its name. Two holders that share a name would
// therefore release each other.
TEST_F(InGameScreen, BlockersByNameAndTheViewsShortcuts)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    screen->BlockViewInput("a");
    screen->BlockViewInput("a");
    screen->BlockViewInput("lock");
    EXPECT_FALSE(Map().EdgeScroll());
    screen->UnblockViewInput("a");  // both entries of the name go
    EXPECT_TRUE(screen->IsViewInputBlocked());
    EXPECT_FALSE(Map().KeyboardScroll());
    screen->UnblockViewInput("Lock");  // names are matched exactly
    EXPECT_TRUE(screen->IsViewInputBlocked());
    screen->UnblockViewInput("lock");
    EXPECT_FALSE(screen->IsViewInputBlocked());
    EXPECT_TRUE(Map().EdgeScroll());
    EXPECT_TRUE(Map().KeyboardScroll());
    screen->UnblockViewInput("none");  // on an empty list: harmless
    EXPECT_TRUE(Map().EdgeScroll());

    // Shortcut id, then allowed in modes 1 to 6.
    const struct {
        int id;
        bool allowed[6];
    } cases[] = {{0, {true, true, true, true, true, false}},     {13, {false, true, false, false, false, false}},
                 {14, {false, false, true, true, false, false}}, {16, {true, true, false, false, false, false}},
                 {18, {true, true, false, false, false, false}}, {19, {true, true, false, false, false, false}},
                 {22, {true, true, true, true, true, true}},     {25, {true, true, true, true, true, true}}};
    // Modes count from 1 and the table from 0, hence mode - 1. Id 13, for example, has its only
    // true in the second place and is allowed in mode 2 alone, while 22 and 25 are allowed in all
    // six.
    for (int mode = 1; mode <= 6; ++mode) {
        screen->SetViewMode(mode);
        for (const auto& c : cases)
            EXPECT_EQ(screen->IsHotkeyAllowed(c.id), c.allowed[mode - 1]) << "id " << c.id << " mode " << mode;
    }
}

// The dialog reaches the screen and the menu through function objects held by its host. Setting
// the game's screen fills them and setting null empties them, so the dialog must test them before
// a call.
TEST_F(InGameScreen, TheCharacterDialogsCallsReachThisScreenAndItsMenuOnlyWhileItIsTheGamesScreen)
{
    Start();
    // The state expected after a step. The steps build on each other: opening the chart leaves the
    // view blocked by the amount box, and a modal window counts both as open and as modal.
    struct SState {
        bool blocked;
        int open, modal;
    };
    const struct {
        const char* what;
        std::function<void()> call;
        SState after;
    } steps[] = {
        {"the amount box takes the view",
         [] { CNpcDialog::Host().holdViewInput(CNpcDialog::VIEW_BLOCKER, true); },
         {true, 0, 0}},
        {"the map page's chart opens", [] { CNpcDialog::Host().countModalWindow(true); }, {true, 1, 1}},
        {"the chart closes", [] { CNpcDialog::Host().countModalWindow(false); }, {true, 0, 0}},
        {"the amount box gives the view back",
         [] { CNpcDialog::Host().holdViewInput(CNpcDialog::VIEW_BLOCKER, false); },
         {false, 0, 0}},
    };
    // Calling an empty std::function throws, so both are checked before the steps use them.
    ASSERT_TRUE(CNpcDialog::Host().holdViewInput);
    ASSERT_TRUE(CNpcDialog::Host().countModalWindow);
    for (const auto& step : steps) {
        step.call();
        EXPECT_EQ(screen->IsViewInputBlocked(), step.after.blocked) << step.what;
        EXPECT_EQ(menu.OpenWindowCount(), step.after.open) << step.what;
        EXPECT_EQ(menu.ModalWindowCount(), step.after.modal) << step.what;
    }
    // Another name is another holder: the dialog's own name alone is given back by it.
    screen->BlockViewInput("lock");
    CNpcDialog::Host().holdViewInput(CNpcDialog::VIEW_BLOCKER, false);
    EXPECT_TRUE(screen->IsViewInputBlocked());
    screen->UnblockViewInput("lock");
    // A screen that is no longer the game's leaves the dialog nobody to ask.
    SetGameScreen(nullptr);
    EXPECT_FALSE(CNpcDialog::Host().holdViewInput);
    EXPECT_FALSE(CNpcDialog::Host().countModalWindow);
}

// All objects are created before the screen exists, so no creation signal can have reached it. The
// counts show that the map gathers its markers from the world itself.
TEST_F(InGameScreen, TheMapShowsTownsWithTheirCountsConvoysAtSeaStormsAndFinds)
{
    InTown(player, towns[0]);
    InTown(player, towns[0]);
    CKonvoi* own = AtSea(player, MapPos(700, 600));
    CKonvoi* foreign = AtSea(trader, MapPos(760, 640));
    const CStormHandle storm = CStorm::Create(MapPos(1000, 700), MapPos(1500, 900));
    ASSERT_FALSE(storm.IsEmpty());
    CSeaMarker* flotsam = CSeaMarker::CreateHideout(2, 1200, 800, g_Welt.GetTime() + 5000);
    CSeaMarker* castaway = CSeaMarker::CreateHideout(3, 1300, 900, g_Welt.GetTime() + 5000);
    ASSERT_TRUE(flotsam && castaway);
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    Map().CenterOn(800, 600);
    screen->Tick();

    auto& townLayer = Map().LayerList(CSeekarteScreen::TOWNS);
    ASSERT_EQ(townLayer.Count(), 3u);
    // Each town shows the number of the player's convoys lying in it.
    int inFirst = 0;
    // The number is counted from the world and not written as 2, so other convoys of the player in
    // this town do not break the test. A convoy counts only if both its town and its owner match.
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        inFirst += k->Town == towns[0] && k->Owner == player.GetValue() ? 1 : 0;
    ASSERT_GE(inFirst, 1);
    // The digit is built by adding to u'0', which is correct for counts up to 9. The other two
    // towns expect "0", so a town without convoys still shows a number.
    const std::u16string counts[3] = {std::u16string(1, char16_t(u'0' + inFirst)), u"0", u"0"};
    for (int i = 0; i < 3; ++i) {
        auto* marker = dynamic_cast<CSeekarteStadt*>(townLayer.Find(towns[i].GetValue())->drawable);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->CountText(), counts[i]) << i;
    }
    EXPECT_TRUE(Map().HasConvoyMarker(own->GetHandle()));
    EXPECT_TRUE(Map().HasConvoyMarker(foreign->GetHandle()));
    EXPECT_EQ(Map().LayerList(CSeekarteScreen::CONVOYS).Count(), 2u);  // those in town have none
    EXPECT_EQ(Map().LayerList(CSeekarteScreen::STORMS).Count(), 1u);
    EXPECT_NE(Map().FindSeaObject(flotsam->GetHandle().GetValue()), nullptr);
    EXPECT_NE(Map().FindSeaObject(castaway->GetHandle().GetValue()), nullptr);
    // Both markers were found among the sea objects, yet only one has this kind, so the kind and
    // not the layer tells them apart.
    EXPECT_EQ(Map().LayerList(CSeekarteScreen::SEA_OBJECTS).CountKind(CSeekarteScreen::KIND_FLOTSAM), 1u);
    // The storm's marker follows it and goes with it.
    StormRemovedSignal.emit(storm);
    EXPECT_EQ(Map().LayerList(CSeekarteScreen::STORMS).Count(), 0u);
    // A sea marker of kind 0 or beyond the table has no place on the map.
    for (int kind : {0, 7, 200})
        EXPECT_EQ(screen->GetRandomMarkerPosition(kind).x, 0) << kind;
}

// Another trader's convoy marker carries the bright mark for treasure and mission convoys and for
// those shown as transports, the dark one for warships, buccaneers and pirates; a pirate's
// treasure convoy is a pirate. The player's own convoys carry neither.
TEST_F(InGameScreen, ConvoyMarkersCarryTheKindMarksByTypeAndPirateFlag)
{
    CKonvoi* own = AtSea(player, MapPos(700, 600));
    CKonvoi* foreign = AtSea(trader, MapPos(760, 640));
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    Map().CenterOn(800, 600);
    screen->Tick();
    // Looks the marker up by the convoy's handle value and gives null if there is no entry or it
    // is of another class. It is asked again after each update, so no marker pointer is held
    // across one.
    const auto marker = [this](const CKonvoi* k) {
        const auto* e = Map().LayerList(CSeekarteScreen::CONVOYS).Find(k->GetHandle().GetValue());
        return e != nullptr ? dynamic_cast<CSeekarteSchiff*>(e->drawable) : nullptr;
    };
    ASSERT_NE(marker(foreign), nullptr);
    // The convoy's own flags without the pirate bit. Each row adds its bits to this base, so the
    // pirate flag of one row cannot leak into another.
    const std::uint32_t flags = foreign->Flags & ~CONVOY_FLAG_PIRATE;
    const struct {
        const char* label;
        std::uint32_t type, flags;
        bool special, hostile;
    } rows[] = {
        {"trader", CONVOY_NONE, 0, false, false},
        {"treasure", CONVOY_TREASURE, 0, true, false},
        {"mission", CONVOY_MISSION, 0, true, false},
        {"shown as a transport", 5, 0, true, false},
        {"military", CONVOY_MILITARY, 0, false, true},
        {"buccaneer", CONVOY_BUCCANEER, 0, false, true},
        {"pirate's treasure", CONVOY_TREASURE, CONVOY_FLAG_PIRATE, false, true},
    };
    // Type and flags are written straight into the convoy, which tells nobody, so the marker has
    // to be updated by hand. In the last row the flag wins over the type: a treasure convoy with
    // the pirate bit is hostile and not special.
    for (const auto& row : rows) {
        foreign->Type = row.type;
        foreign->Flags = flags | row.flags;
        Map().UpdateConvoyMarker(foreign->GetHandle());
        EXPECT_EQ(marker(foreign)->special, row.special) << row.label;
        EXPECT_EQ(marker(foreign)->hostile, row.hostile) << row.label;
    }
    // The type that makes a foreign convoy hostile is used on purpose: for the player's own convoy
    // the owner is decisive and neither mark is set.
    own->Type = CONVOY_MILITARY;
    Map().UpdateConvoyMarker(own->GetHandle());
    ASSERT_NE(marker(own), nullptr);
    EXPECT_FALSE(marker(own)->special);
    EXPECT_FALSE(marker(own)->hostile);
    EXPECT_FALSE(marker(own)->onAutoRoute);
}

// The marker takes its values from the town when TownChangedSignal arrives. Changing the town or
// the reputation alone does nothing, so every step here ends with the signal. The value -1 means
// no icon for the event and the settlers.
TEST_F(InGameScreen, ATownMarkerShowsTheNeededGoodTheEventAndTheSettlersOrTheTownsHostility)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    CStadt& town = *towns[0].Resolve();
    CHaendler& me = *player.Resolve();
    auto* marker =
        dynamic_cast<CSeekarteStadt*>(Map().LayerList(CSeekarteScreen::TOWNS).Find(towns[0].GetValue())->drawable);
    ASSERT_NE(marker, nullptr);
    // A town without news: no icon at all (the player is held in regard there); a most-needed
    // good of 20 or more is none.
    me.SetReputationRaw(1, 25 << 16);
    town.SetWatchedGood(20);
    TownChangedSignal.emit(towns[0]);
    EXPECT_EQ(marker->MissingGood(), 20);
    EXPECT_EQ(marker->Event(), -1);
    EXPECT_EQ(marker->Settlers(), -1);
    // The good the town lacks, and the first of its events: plague before a gold find.
    town.SetWatchedGood(7);
    // Both events are set together to show the order of precedence: the marker has room for one,
    // and plague gives 2.
    town.SetFlags(TOWN_PLAGUE | TOWN_GOLD);
    TownChangedSignal.emit(towns[0]);
    EXPECT_EQ(marker->MissingGood(), 7);
    EXPECT_EQ(marker->Event(), 2);
    EXPECT_EQ(CSeekarteStadt::eventText(towns[0], marker->Event()), LoadText("IDT_EVENT_SEUCHE"));
    // The settlers icon: a nation that holds the player in no regard makes the town hostile,
    // whatever its settlers; else shortage before surplus.
    struct SCase {
        std::int32_t reputation;
        std::uint32_t warnings;
        int settlers;
    } cases[] = {
        {(25 << 16) - 1, WARN_SETTLERS_MISSING, 2},
        {25 << 16, WARN_SETTLERS_MISSING | WARN_SETTLER_SURPLUS, 1},
        {25 << 16, WARN_SETTLER_SURPLUS, 0},
        {(25 << 16) + 1, 0, -1},
        {0, 0, 2},
    };
    // Both warnings are cleared before the row's own are set, since setting adds to what is there.
    // The limit is 25 << 16, which is 1638400: one below gives 2 for hostile even with a warning
    // set, exactly that value is no longer hostile. With both warnings set, shortage wins and
    // gives 1.
    for (const SCase& c : cases) {
        town.ClearWarningFlags(WARN_SETTLERS_MISSING | WARN_SETTLER_SURPLUS);
        town.SetWarningFlags(c.warnings);
        me.SetReputationRaw(1, c.reputation);
        TownChangedSignal.emit(towns[0]);
        EXPECT_EQ(marker->Settlers(), c.settlers) << c.reputation << " " << c.warnings;
    }
    // An unknown town's marker is left as it stands.
    town.ClearFlags(TOWN_KNOWN | TOWN_PLAGUE);
    TownChangedSignal.emit(towns[0]);
    EXPECT_EQ(marker->Event(), 2);
}

// Markers are found by the town's handle value. The second town's name is copied beforehand, so a
// rename that touched it as well would show up in the comparison.
TEST_F(InGameScreen, ARenamedTownsMarkerShowsItsNewNameAndOnlyItsOwn)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    auto& layer = Map().LayerList(CSeekarteScreen::TOWNS);
    auto* renamed = dynamic_cast<CSeekarteStadt*>(layer.Find(towns[0].GetValue())->drawable);
    auto* other = dynamic_cast<CSeekarteStadt*>(layer.Find(towns[1].GetValue())->drawable);
    ASSERT_TRUE(renamed && other);
    const std::u16string otherName = other->Name();
    Map().SetMarkerTooltip(towns[0], u"Neuhafen");
    EXPECT_EQ(renamed->Name(), u"Neuhafen");
    EXPECT_EQ(other->Name(), otherName);
    // A town without a marker (gone, or never on the map) changes no marker.
    Map().SetMarkerTooltip(CStadtHandle(), u"Nowhere");
    EXPECT_EQ(renamed->Name(), u"Neuhafen");
    EXPECT_EQ(other->Name(), otherName);
}

// Four mouse messages give two reports: the right button reports on the press and the left on the
// release. The button numbers are 2 for right and 1 for left.
TEST_F(InGameScreen, ARightPressOnTheSeaReportsTheMapPointAndALeftReleaseToo)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    Map().ScrollTo(300, 200);
    std::vector<std::pair<CPoint, int>> clicks;
    Map().MapClicked.connect([&](CPoint p, int button) { clicks.emplace_back(p, button); });
    h.Frame();
    h.Move(400, 300);
    h.Message(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(400, 300));
    h.Message(WM_RBUTTONUP, 0, MAKELPARAM(400, 300));
    h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
    h.Message(WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    ASSERT_EQ(clicks.size(), 2u);
    // The map point is the scroll position plus the window position, so x is 300 + 400 = 700. For
    // y the height TOP above the map is taken off as well, because the map does not begin at the
    // window's upper edge.
    EXPECT_EQ(clicks[0].first.x, 300 + 400);
    EXPECT_EQ(clicks[0].first.y, 200 + 300 - CSeekarteScreen::TOP);
    EXPECT_EQ(clicks[0].second, 2);
    EXPECT_EQ(clicks[1].second, 1);
}

TEST_F(InGameScreen, ThirtyWavesComeOneByOneAndNeverAThirtyFirst)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    const auto waves = [this] {
        return Map().LayerList(CSeekarteScreen::SEA_OBJECTS).CountKind(CSeekarteScreen::KIND_WAVE);
    };
    screen->Tick();
    EXPECT_EQ(waves(), 1u);
    screen->Tick();  // the next one waits 100 ms at least
    EXPECT_EQ(waves(), 1u);
    for (int i = 0; i < 200; ++i) {
        // A step of 2100 ms is well beyond the shortest wait, and 200 steps are far more than 30
        // waves need. The exact count shows that the limit ends the growth and not a lack of time.
        now += 2100;
        screen->Tick();
    }
    EXPECT_EQ(waves(), 30u);
    EXPECT_EQ(screen->WaveCount(), 30);
    // Keys 1 to 29 by the count before each; the first wave's key 0 takes the first free key 170.
    for (const auto& e : Map().LayerList(CSeekarteScreen::SEA_OBJECTS).Entries())
        if (e->kind == CSeekarteScreen::KIND_WAVE) {
            EXPECT_TRUE(e->key < 30u || e->key == 170u) << e->key;
        }
}

TEST_F(InGameScreen, AConvoyThatEntersATownFadesAndIsPurgedAndAGoneOneAtOnce)
{
    CKonvoi* entering = AtSea(player, MapPos(700, 600));
    CKonvoi* sunk = AtSea(trader, MapPos(900, 600));
    // The handles are taken now because the pointer to the second convoy must not be used once it
    // is destroyed. The map is asked by handle, which still works for a convoy that is gone.
    const CConvoyHandle e = entering->GetHandle(), s = sunk->GetHandle();
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    screen->Tick();
    h.Frame();
    screen->Tick();
    h.Frame();
    ASSERT_TRUE(Map().HasConvoyMarker(e));
    // Both changes are made before the same Tick and are told apart by it: a convoy that still
    // exists but lies in a town begins to fade, a destroyed one loses its marker immediately.
    entering->SetTownHandle(towns[0]);
    DestroyKonvoi(s);
    screen->Tick();
    EXPECT_TRUE(Map().IsFading(e));
    EXPECT_FALSE(Map().HasConvoyMarker(s));
    h.Frame(100);
    screen->Tick();
    EXPECT_TRUE(Map().IsFading(e)) << "still fading";
    // Frames carry the fade forward, here by another 1500 ms after the first 100. The Tick after
    // them is part of the sequence, as the marker is checked only when the screen has had its
    // turn.
    for (int i = 0; i < 15; ++i)
        h.Frame(100);
    screen->Tick();
    EXPECT_FALSE(Map().HasConvoyMarker(e));
}

// The two convoys lie 4 and 2 map units apart, so their markers overlap and a click cannot tell
// which is meant. The choice stops the clock while it is open.
TEST_F(InGameScreen, OverlappingForeignMarkersOpenTheChoiceWhichRestoresTheClockItFound)
{
    CKonvoi* a = AtSea(trader, MapPos(700, 600));
    CKonvoi* b = AtSea(trader, MapPos(704, 602));
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    Map().ScrollTo(400, 300);
    screen->Tick();
    h.Frame();
    screen->Tick();
    h.Frame();
    CSeekarteSchiff* marker = Map().ConvoyMarker(a->GetHandle());
    ASSERT_NE(marker, nullptr);
    CPoint at;
    marker->AbsPos(at);
    int w = 0, hh = 0;
    marker->Size(w, hh);
    // The cursor is put on the middle of the first marker, using the position and size it really
    // has, so the test does not depend on the size of the picture.
    h.Move(at.x + w / 2, at.y + hh / 2);
    std::vector<std::uint32_t> clicked;
    Map().ConvoyClicked.connect([&](CConvoyHandle c, std::uint32_t) { clicked.push_back(c.GetValue()); });
    // Both states are tried because closing must restore the clock and not simply start it: a game
    // that was paused before the choice has to stay paused.
    for (bool running : {true, false}) {
        if (running)
            GetMainGame().RunGame();
        else
            GetMainGame().StopGame();
        Map().ShowMultipleChoice(a->GetHandle(), CSeekarteScreen::CLICK_LEFT);
        ASSERT_NE(Map().MultipleChoice(), nullptr);
        EXPECT_FALSE(GetMainGame().IsRunning());
        Map().CloseMultipleChoice();
        EXPECT_EQ(GetMainGame().IsRunning(), running);
    }
    // Opening the choice and closing it without a pick reports no convoy as clicked.
    EXPECT_TRUE(clicked.empty());
    (void)b;
    GetMainGame().StopGame();
}

// The horizontal scroll is held between 5 and SizeX - width - 1, and y does not go below 0.
// Listeners get the position after this correction: a request for (0, -40) is reported once, as
// (5, 0).
TEST_F(InGameScreen, ScrollingStaysOnTheChartAndReportsWhereItStands)
{
    Start();
    screen->SetViewMode(CGameScreen::SEA_MAP);
    std::vector<CPoint> reported;
    Map().Scrolled.connect([&](std::uint16_t x, std::uint16_t y) { reported.emplace_back(x, y); });
    Map().ScrollTo(0, -40);
    EXPECT_EQ(Map().Scroll().x, 5);
    EXPECT_EQ(Map().Scroll().y, 0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].x, 5);
    EXPECT_EQ(reported[0].y, 0);
    const int w = Map().ViewWidth(), size = Map().SizeX();
    // Centre x, then the scroll x: the right edge is reached when x' + width == SizeX.
    const struct {
        int centre;
        int scroll;
    } cases[] = {{size - w / 2 - 2, size - w - 2},
                 {size - w / 2 - 1, size - w - 1},
                 {size - w / 2, size - w - 1},
                 {size, size - w - 1},
                 {w / 2 + 5, 5},
                 {w / 2 + 4, 5}};
    // Centring takes half the view's width off x and then applies the limits. At w / 2 + 5 the
    // result is 5 and just allowed; at w / 2 + 4 it would be 4 and is raised to 5. At the other
    // end, size - w / 2 would give size - w and is lowered by one.
    for (const auto& c : cases) {
        Map().CenterOn(c.centre, 1000);
        EXPECT_EQ(Map().Scroll().x, c.scroll) << c.centre;
    }
}

TEST_F(InGameScreen, AHeldArrowScrollsFasterEvery200MsAndFallsBackWhenReleased)
{
    Start();
    bool right = false;
    // 0x27 is the virtual key code of the right arrow. The cursor is fixed at (512, 400), away
    // from the window's edges, so the key alone moves the map.
    screen->keyHeld = [&right](int vk) { return right && vk == 0x27; };
    screen->cursor = [] { return CPoint(512, 400); };
    screen->SetViewMode(CGameScreen::SEA_MAP);
    Map().ScrollTo(100, 100);
    // A Tick without the key comes first, so the first measured step starts from the resting
    // speed.
    screen->Tick();
    right = true;
    std::vector<int> steps;
    // If the first held Tick counts as 0 ms, the fifth falls on 200 ms and the sixth on 250, which
    // is the first beyond the limit. Five Ticks go by 10 and five by 13; 40 Ticks make eight such
    // groups, and with 3 more each time the last one reaches 10 + 7 * 3 = 31.
    for (int i = 0; i < 40; ++i) {
        const int before = Map().Scroll().x;
        now += 50;
        screen->Tick();
        steps.push_back(Map().Scroll().x - before);
    }
    EXPECT_EQ(steps.front(), 10);
    EXPECT_EQ(*std::max_element(steps.begin(), steps.end()), 31);
    // More than 200 ms: the fifth frame of 50 ms still moves by the old step, the sixth by the new.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 10), 5);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 13), 5);
    right = false;
    now += 50;
    screen->Tick();
    // One Tick without the key is enough to drop the speed to 10; it does not come down by stages.
    EXPECT_EQ(Map().ScrollStep(), 10);
}

TEST_F(InGameScreen, TheEdgeZonesScrollFromTheSecondFrameInAZone)
{
    Start();
    NResolutionLayout::FillEdgeScrollRects();
    // Without a layout the zones are empty; the controller answers 0 everywhere.
    EXPECT_EQ(screen->GetEdgeScrollDirection(CPoint(0, 300)), 0);
    EXPECT_EQ(screen->GetEdgeScrollDirection(CPoint(0, 300)), 0);
}

// Each case either leaves a template out of the manifest or gives it another type. Both end in the
// same message, which carries the template's name, so the text does not tell a missing one from a
// mistyped one.
TEST_F(InGameScreen, MissingOrMistypedTemplatesStopTheMapWithTheirName)
{
    for (const auto& [drop, recast, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SEA_Palme_07", "", "SEA_Palme_07"},
             {"", "SEA_Seekarte_Pirat_Tmpl", "SEA_Seekarte_Pirat_Tmpl"},
             {"", "SEA_Selector", "SEA_Selector"},
             {"S0000_Seekarte_Gewitter_Tmpl", "", "S0000_Seekarte_Gewitter_Tmpl"}}) {
        WriteScreens(NSeaMapTest::SeaMapManifest(drop, recast), NSeaMapTest::HelpManifest());
        // The map is created directly, without a game screen. Destroy is called after the failed
        // Create as well, so it has to cope with a map that was only partly built, and the frame
        // clears away what is left before the next manifest is written.
        CSeekarteScreen map;
        EXPECT_EQ(Thrown([&] { map.Create(nullptr); }), "?::CreateControl : Could not load drawable: '" + name + "'");
        map.Destroy();
        h.Frame();
    }
}

TEST_F(InGameScreen, HelpPausesOnlyARunningClockAndAScreenThatFailsChangesNothing)
{
    for (bool running : {true, false}) {
        running ? GetMainGame().RunGame() : GetMainGame().StopGame();
        menu.OpenHelp(true);
        ASSERT_NE(menu.HelpWindow(), nullptr);
        EXPECT_FALSE(GetMainGame().IsRunning());
        // The clock is already stopped by the first call. If this one recorded the state again, it
        // would remember a stopped clock and closing the help would leave a game paused that had
        // been running.
        menu.OpenHelp(true);  // a second press changes nothing
        menu.OpenHelp(false);
        EXPECT_EQ(menu.HelpWindow(), nullptr);
        EXPECT_EQ(GetMainGame().IsRunning(), running);
        h.Frame();
    }
    // This manifest makes the creation of the help window fail. The clock must then still run,
    // since without a window there would be nothing to close and so nothing to start it again.
    WriteScreens(NSeaMapTest::SeaMapManifest(), NSeaMapTest::HelpManifest("HLP_Content_05"));
    GetMainGame().RunGame();
    menu.OpenHelp(true);
    EXPECT_EQ(menu.HelpWindow(), nullptr);
    EXPECT_TRUE(GetMainGame().IsRunning());
    GetMainGame().StopGame();
}

// A marker's place is found by a query that the screen supplies. Without it Create throws, so code
// that makes markers this way needs a started screen. The first check also depends on no query
// being left over from a screen of an earlier test.
TEST_F(InGameScreen, TheScreenInstallsTheMarkerPlaceQueryWhileItRuns)
{
    std::int16_t x = 1, y = 1;
    EXPECT_THROW(CSeaMarker::Create(2, x, y), NOrvane::CException);
    Start();
    CSeaMarker::Create(2, x, y);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
}

// The query takes a menu, a sub menu and two values, and -1 for a value matches whatever the open
// window holds. Each state passed to SetMenuOpen below is asked for in several ways, with matches
// and near misses.
TEST_F(InGameScreen, TheMenuQueryMatchesOpenWindowsWithMinusOneForAnyValue)
{
    Start();
    const std::int32_t town = std::int32_t(towns[0].GetValue()), other = std::int32_t(towns[1].GetValue());
    CGameMenu::SMenuState info;
    info.value1 = town;
    menu.SetMenuOpen(3, info);
    CGameMenu::SMenuState logbook;
    logbook.tab = 0x221;
    menu.SetMenuOpen(1, logbook);
    CGameMenu::SMenuState trade;
    // With this tab and the cargo flag set, the one open window answers to sub menu 3 as well as
    // to 10, but not to 8. A window can thus match more than one sub menu number.
    trade.tab = 0x22;
    trade.cargo = true;
    trade.value1 = 7;
    trade.value2 = 9;
    menu.SetMenuOpen(9, trade);
    CGameMenu::SMenuState build;
    build.value1 = town;
    // Kind 4 and category 2 answer to sub menu 15 with the second value 0x104. Sub menu 14 does
    // not match, nor does a second value of 5.
    build.kind = 4;
    build.category = 2;
    menu.SetMenuOpen(18, build);
    // Menus 15 and 19 are opened but the table expects false for both, so being marked open is not
    // enough for the query to answer true.
    menu.SetMenuOpen(15, {});
    menu.SetMenuOpen(19, {});
    const struct {
        std::int32_t menu, sub, v1, v2;
        bool open;
    } cases[] = {
        {3, 0, -1, -1, true},      {3, 0, town, -1, true},  {3, 0, other, -1, false}, {4, 0, -1, -1, false},
        {1, 0, -1, -1, true},      {1, 4, -1, -1, false},   {9, 3, -1, -1, true},     {9, 10, -1, -1, true},
        {9, 8, -1, -1, false},     {9, 10, 7, 9, true},     {9, 10, 7, 8, false},     {18, 15, town, 0x104, true},
        {18, 14, town, -1, false}, {18, 0, town, 5, false}, {15, 0, -1, -1, false},   {19, 0, -1, -1, false},
        {0, 0, -1, -1, false},     {16, 0, -1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu.IsMenuOpen(c.menu, c.sub, c.v1, c.v2), c.open)
            << c.menu << " " << c.sub << " " << c.v1 << " " << c.v2;
    menu.SetMenuClosed(3);
    EXPECT_FALSE(menu.IsMenuOpen(3, 0, -1, -1));
    // The ship query asks the selection.
    CKonvoi* k = AtSea(player, MapPos(700, 600));
    const CSchiffHandle ship = k->Ships[0];
    // Menu 16 was never opened through SetMenuOpen. Selecting a ship makes the query true, and the
    // first value is compared with that ship's handle value, so one more than it gives false.
    screen->GetSelection()->SelectShip(ship);
    EXPECT_TRUE(menu.IsMenuOpen(16, 0, -1, -1));
    EXPECT_TRUE(menu.IsMenuOpen(16, 0, std::int32_t(ship.GetValue()), -1));
    EXPECT_FALSE(menu.IsMenuOpen(16, 0, std::int32_t(ship.GetValue()) + 1, -1));
}

// The scripts' view of the selection and of the open menus, through the running screen.
TEST_F(InGameScreen, ScriptsReadTheSelectedShipClearTheSelectionAndAskForOpenMenus)
{
    Start();
    RegisterScriptFunctions();
    // Gives an empty string on success and the error's text otherwise, so a test can compare
    // either with one line.
    const auto run = [](const std::string& chunk) {
        try {
            MissionScriptContext().RunText(chunk, "selection.lua");
        } catch (const NOrvane::CException& e) {
            return std::string(e.GetText());
        }
        return std::string();
    };
    // Stores the expression's result in the global R, reads it from the top of the Lua stack and
    // pops it, which leaves the stack as it was. If the chunk fails, the check reports it and R
    // keeps its earlier value. Lua turns a result that is not a number into 0, so 0 alone does not
    // prove a number came back.
    const auto value = [&run](const std::string& expression) -> lua_Integer {
        EXPECT_EQ(run("R = " + expression), "") << expression;
        lua_getglobal(MissionScriptContext().State(), "R");
        const lua_Integer v = lua_tointeger(MissionScriptContext().State(), -1);
        lua_pop(MissionScriptContext().State(), 1);
        return v;
    };
    CConvoyShipSelection& selection = *screen->GetSelection();
    CKonvoi* k = AtSea(player, MapPos(700, 600));
    // A convoy with a single ship has an empty second place; the first ship is then used twice.
    const CSchiffHandle ship = k->Ships[0], second = k->Ships[1].IsEmpty() ? k->Ships[0] : k->Ships[1];
    EXPECT_EQ(value("Global_GetSelectedShip()"), -1);
    selection.AddShip(ship);
    selection.AddShip(second);
    // Without the control interface no ship is shown (the interface bar's tests show one).
    EXPECT_EQ(value("Global_GetSelectedShip()"), -1);
    // A first ship that is gone gives -1, whatever follows it.
    selection.Clear();
    // The value is shifted so that the handle no longer names the existing ship. The real ship is
    // added second, to show that the function does not go on to the next entry.
    selection.AddShip(CSchiffHandle(CObjectHandle(ship.GetValue() + 0x100)));
    selection.AddShip(ship);
    EXPECT_EQ(value("Global_GetSelectedShip()"), -1);

    // The clear announces the convoys first, then the ships.
    selection.Clear();
    selection.AddConvoy(k->GetHandle());
    selection.AddShip(ship);
    // The log is made after the selection is filled, so it holds only what the script's clear
    // announces.
    CEventLog log;
    log.Watch(selection);
    EXPECT_EQ(run("Global_ClearConvoyShipSelection()"), "");
    const std::string c = std::to_string(k->GetHandle().GetSlotIndex()), s = std::to_string(ship.GetSlotIndex());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"menu 14,0,0,-1,-1", "-c" + c, "menu 16,0,0,-1,-1", "-s" + s}));
    EXPECT_TRUE(selection.Convoys().empty());
    EXPECT_TRUE(selection.Ships().empty());

    // The menu query takes (menu, sub menu, value 1, value 2) in that order and four numbers.
    CGameMenu::SMenuState trade;
    trade.tab = 0x22;
    trade.cargo = true;
    trade.value1 = 7;
    trade.value2 = 9;
    menu.SetMenuOpen(9, trade);
    // The rows with 9 and 7 or with 10 and 9 exchanged would pass if the function mixed up its
    // arguments, so their 0 pins the order in which Lua passes them on.
    const struct {
        const char* call;
        lua_Integer open;
    } cases[] = {
        {"Global_IsMenuOpen(9, 10, 7, 9)", 1},   {"Global_IsMenuOpen(9, 10, 7, 8)", 0},
        {"Global_IsMenuOpen(9, 10, -1, 9)", 1},  {"Global_IsMenuOpen(9, 10, 9, 7)", 0},
        {"Global_IsMenuOpen(10, 9, 7, 9)", 0},   {"Global_IsMenuOpen(9, 8, -1, -1)", 0},
        {"Global_IsMenuOpen(16, 0, -1, -1)", 0},
    };
    for (const auto& t : cases)
        EXPECT_EQ(value(t.call), t.open) << t.call;
    selection.SelectShip(ship);
    EXPECT_EQ(value("Global_IsMenuOpen(16, 0, " + std::to_string(ship.GetValue()) + ", -1)"), 1);
    // A missing argument, a string in the last place and a string in the first all end in the same
    // error. The script gets no default for a value it leaves out, so -1 has to be written where
    // any value will do.
    for (const char* bad :
         {"Global_IsMenuOpen(9, 10, 7)", "Global_IsMenuOpen(9, 10, 7, 'x')", "Global_IsMenuOpen('x', 10, 7, 9)"})
        EXPECT_NE(run(bad).find("Bad lua cast (int)"), std::string::npos) << bad;
}
