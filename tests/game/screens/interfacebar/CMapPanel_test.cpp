// The map panel on the demo data's map screen: the sea chart's clicks and drags, the switch, the
// building films, the sea battle's small map over a scripted battle display, and the screen's
// refusals.
#include "screens/interfacebar/CMapPanel.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/ingame/ISeaBattleDisplay.h"
#include "townview/CTownMap.h"
#include "townview/CViewCamera.h"

#include "Drawables/CVideoMVX.h"
#include "OrvaneException.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"

#include "ScriptedSeaBattle.h"
#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/TestArchive.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using NVelLib::CEvent;
using NVelLib::CPoint;

struct SScrolled {
    int x, y;
    bool operator==(const SScrolled&) const = default;
};

class CMapPanelTest : public NTestSupport::CEconomyTest {
protected:
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    std::unique_ptr<CMapPanel> panel;
    std::vector<SScrolled> seaScrolls, battleScrolls;
    std::vector<std::uint32_t> entered, targeted;
    std::vector<std::pair<CPoint, int>> clicks;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NResolutionLayout::LoadResolutionLayout(0);
        panel = std::make_unique<CMapPanel>();
        panel->Create(nullptr);
        panel->ScrollSeaMap.connect([this](int x, int y) { seaScrolls.push_back({x, y}); });
        panel->ScrollBattleView.connect([this](int x, int y) { battleScrolls.push_back({x, y}); });
        panel->TownEnterRequested.connect([this](CStadtHandle t) { entered.push_back(t.GetValue()); });
        panel->TownTargetClicked.connect([this](CStadtHandle t) { targeted.push_back(t.GetValue()); });
        panel->MapClicked.connect([this](CPoint p, int b) { clicks.emplace_back(p, b); });
        panel->SetMode(CMapPanel::MODE_SEA);
        panel->SetViewFrameEnabled(CMapPanel::MODE_SEA, true);
        h.Frame();
    }
    void TearDown() override
    {
        SetSeaBattleDisplay(nullptr);
        if (panel)
            panel->Destroy();
        panel.reset();
        NResolutionLayout::UnloadResolutionLayouts();
        h.Frame();
        CEconomyTest::TearDown();
    }
    // The screen point of a pixel of the map the panel shows.
    CPoint At(int x, int y) const
    {
        CPoint origin;
        panel->GetSeaMinimap()->AbsPos(origin);
        return CPoint(origin.x + x, origin.y + y);
    }
    void Mouse(CEvent::EventType type, unsigned buttons, CPoint at, bool overPressed = true)
    {
        NVelLib::CMouseEvent e(type, buttons, at, CPoint(), CPoint(), CPoint(), 0, overPressed);
        panel->EventFilter(panel->GetEventDrawable(), &e);
    }
    void Click(unsigned buttons, CPoint press, CPoint release)
    {
        Mouse(CEvent::EV_MOUSEMOVE, 0, press);
        Mouse(CEvent::EV_MOUSEDOWN, buttons, press);
        Mouse(CEvent::EV_MOUSEMOVE, buttons, release);
        Mouse(CEvent::EV_MOUSEUP, buttons, release, press == release);
    }
    // A town marked on the chart at a world point.
    CStadtHandle Town(int x, int y)
    {
        CStadt& t = NewTown(0);
        panel->GetSeaMinimap()->SetTownMarker(t.GetHandle().GetValue(), x, y, 1);
        return t.GetHandle();
    }
    // A new ship of the trader's in the scripted battle's next slot.
    static CSchiffHandle AddBattleShip(NTestSupport::CScriptedBattle& battle, const CHaendler& owner)
    {
        auto s = std::make_unique<CShipBase>();
        s->ship = CreateSchiff(CStadtHandle(), owner.GetHandle(), 0);
        battle.ships.push_back(std::move(s));
        return battle.ships.back()->ship;
    }
    // The map pixel of a world point.
    static int MapX(int x) { return x * 300 / CMapPanel::SEA_WIDTH; }
    static int MapY(int y) { return y * 240 / CMapPanel::SEA_HEIGHT; }
};

}  // namespace

TEST_F(CMapPanelTest, APressAndReleaseOnOneTownAsksToEnterIt)
{
    const CStadtHandle a = Town(1600, 1600), b = Town(3200, 1600);
    const CPoint onA = At(MapX(1600), MapY(1600)), onB = At(MapX(3200), MapY(1600));
    Click(1, onA, onA);
    EXPECT_EQ(entered, std::vector<std::uint32_t>{a.GetValue()});
    EXPECT_TRUE(panel->PressedTown().IsEmpty());
    entered.clear();
    // From the open sea onto a town, and from one town onto another: nothing is asked.
    Click(1, At(20, 20), onA);
    Click(1, onA, onB);
    EXPECT_TRUE(entered.empty());
    // The press on the sea was a click there that also scrolled the chart.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].second, CMapPanel::BUTTON_LEFT);
    // A right release over a town sends the selection there.
    Click(4, onB, onB);
    EXPECT_EQ(targeted, std::vector<std::uint32_t>{b.GetValue()});
    EXPECT_TRUE(entered.empty());
}

TEST_F(CMapPanelTest, TheHoveredTownBlinksUntilThePointerLeavesIt)
{
    const CStadtHandle a = Town(1600, 1600);
    Mouse(CEvent::EV_MOUSEMOVE, 0, At(MapX(1600), MapY(1600)));
    EXPECT_EQ(panel->HoveredTown(), a);
    EXPECT_EQ(panel->GetSeaMinimap()->GetTownMarkerFlags(a.GetValue()) & 0xFF00, CMapPanel::FLAG_HOVERED);
    Mouse(CEvent::EV_MOUSEMOVE, 0, At(250, 200));
    EXPECT_TRUE(panel->HoveredTown().IsEmpty());
    EXPECT_EQ(panel->GetSeaMinimap()->GetTownMarkerFlags(a.GetValue()) & 0xFF00, 0);
}

// The view's top-left is the point less half the display, kept within the chart: at the right
// edge it stops at 4864 - 1024, at the left and top at 0.
TEST_F(CMapPanelTest, AClickScrollsTheChartWithinItsEdges)
{
    ASSERT_EQ(panel->DisplayRect().Width(), 1024);
    ASSERT_EQ(panel->DisplayRect().Height(), 768);
    const struct {
        const char* label;
        int x, y;
        SScrolled expected;
    } cases[] = {
        {"inside", 150, 120, {150 * 4864 / 300 - 512, 120 * 3840 / 240 - 384}},
        {"below the right edge", 268, 120, {268 * 4864 / 300 - 512, 120 * 3840 / 240 - 384}},
        {"past the right edge", 269, 120, {4864 - 1024, 120 * 3840 / 240 - 384}},
        {"at the last pixel", 299, 239, {4864 - 1024, 3840 - 768}},
        {"at the top left", 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        seaScrolls.clear();
        Mouse(CEvent::EV_MOUSEMOVE, 0, At(c.x, c.y));
        Mouse(CEvent::EV_MOUSEDOWN, 1, At(c.x, c.y));
        Mouse(CEvent::EV_MOUSEUP, 1, At(c.x, c.y));
        ASSERT_FALSE(seaScrolls.empty()) << c.label;
        EXPECT_EQ(seaScrolls.front(), c.expected) << c.label;
    }
    // A drag with the frame off scrolls nothing; with it on every move scrolls.
    panel->SetViewFrameEnabled(CMapPanel::MODE_SEA, false);
    seaScrolls.clear();
    Mouse(CEvent::EV_MOUSEDOWN, 1, At(100, 100));
    Mouse(CEvent::EV_MOUSEMOVE, 1, At(110, 100));
    Mouse(CEvent::EV_MOUSEUP, 1, At(110, 100));
    EXPECT_EQ(seaScrolls.size(), 1u) << "only the press itself";
}

TEST_F(CMapPanelTest, TheSwitchGoesBetweenTownMapChartAndFilm)
{
    EXPECT_EQ(panel->GetSwitchButton()->ClassName(), "CIconButton");
    EXPECT_EQ(panel->GetSwitchButton()->IconId(0) >= 0, true);
    // Without a film: the chart and the town map in turn.
    panel->OnSwitchClicked();
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_TOWN);
    EXPECT_TRUE(panel->GetTownMap()->IsVisible());
    EXPECT_FALSE(panel->GetSeaMinimap()->IsVisible());
    panel->OnSwitchClicked();
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_SEA);
    EXPECT_TRUE(panel->GetSeaMinimap()->IsVisible());
    // With a film running: from the film to the town map, from there to the chart, from the
    // chart back to the film.
    panel->PlayVideo("videos/harbour_waves.mvx", true);
    ASSERT_TRUE(panel->IsVideoActive());
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_VIDEO);
    const int expected[] = {CMapPanel::MODE_TOWN, CMapPanel::MODE_SEA, CMapPanel::MODE_VIDEO, CMapPanel::MODE_TOWN};
    for (int mode : expected) {
        panel->OnSwitchClicked();
        EXPECT_EQ(panel->GetMode(), mode);
    }
    panel->StopVideo();
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_TOWN) << "only the film's own mode returns";
}

TEST_F(CMapPanelTest, EachModeShowsItsOwnMapAndHidesTheOthers)
{
    struct SCase {
        int mode;
        bool sea, battle, town;
    } cases[] = {
        {CMapPanel::MODE_TOWN, false, false, true},   {CMapPanel::MODE_SEA, true, false, false},
        {CMapPanel::MODE_BATTLE, false, true, false}, {CMapPanel::MODE_TOWN, false, false, true},
        {CMapPanel::MODE_VIDEO, false, false, false}, {CMapPanel::MODE_TOWN, false, false, true},
        {CMapPanel::MODE_BATTLE, false, true, false}, {CMapPanel::MODE_SEA, true, false, false},
    };
    for (const SCase& c : cases) {
        panel->SetMode(c.mode);
        EXPECT_EQ(panel->GetMode(), c.mode);
        EXPECT_EQ(panel->GetSeaMinimap()->IsVisible(), c.sea) << c.mode;
        EXPECT_EQ(panel->GetBattleMinimap()->IsVisible(), c.battle) << c.mode;
        EXPECT_EQ(panel->GetTownMap()->IsVisible(), c.town) << c.mode;
    }
}

TEST_F(CMapPanelTest, AFilmFromTheChartReturnsToItWhenItEnds)
{
    std::vector<int> modesAtEnd;
    panel->VideoFinished.connect([this, &modesAtEnd](int) { modesAtEnd.push_back(panel->GetMode()); });
    panel->PlayVideo("videos/does_not_exist.mvx", false);
    EXPECT_FALSE(panel->IsVideoActive());
    EXPECT_FALSE(panel->GetVideo()->IsVisible()) << "a film that cannot be opened shows nothing";
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_SEA);
    panel->PlayVideo("videos/harbour_waves.mvx", false);
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_VIDEO);
    EXPECT_FALSE(panel->GetSeaMinimap()->IsVisible());
    EXPECT_TRUE(panel->GetVideo()->IsVisible()) << "the film in the chart's place";
    // The chart takes no clicks while the film runs.
    Mouse(CEvent::EV_MOUSEDOWN, 1, At(100, 100));
    EXPECT_TRUE(seaScrolls.empty());
    panel->GetVideo()->sig_ended.emit(7);
    EXPECT_EQ(modesAtEnd, std::vector<int>{CMapPanel::MODE_SEA}) << "back on the chart before the signal";
    EXPECT_FALSE(panel->IsVideoActive());
    EXPECT_FALSE(panel->GetVideo()->IsVisible()) << "its last frame does not stay over the chart";
    // A looping film stays until it is stopped.
    panel->PlayVideo("videos/harbour_waves.mvx", true);
    panel->GetVideo()->sig_ended.emit(7);
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_VIDEO);
    panel->StopVideo();
    EXPECT_EQ(panel->GetMode(), CMapPanel::MODE_SEA);
}

TEST_F(CMapPanelTest, AnEndedFilmsHandlerMayDeleteThePanel)
{
    panel->VideoFinished.connect([this](int) {
        panel->Destroy();
        panel.reset();
    });
    panel->PlayVideo("videos/harbour_waves.mvx", false);
    CMapPanel* raw = panel.get();
    NVelLib::CVideoMVX* video = raw->GetVideo();
    video->sig_ended.emit(1);
    EXPECT_EQ(panel, nullptr);
}

TEST_F(CMapPanelTest, TheBattleMapKeepsStruckShipsAndDropsGoneOnes)
{
    NTestSupport::CScriptedBattle battle;
    NTestSupport::CScriptedDisplay display;
    display.battle = &battle;
    SetSeaBattleDisplay(&display);
    CHaendler& owner = NTestSupport::NewTrader(2, 1000, true);
    const std::uint8_t states[] = {0, 1, 3, 5, 6, 10};
    std::vector<CSchiffHandle> ships;
    for (std::uint8_t i = 0; i < std::size(states); ++i) {
        ships.push_back(AddBattleShip(battle, owner));
        display.ships[i] = {10, 100.0f * i, 4000.0f};
    }
    panel->SetMode(CMapPanel::MODE_BATTLE);
    for (std::uint8_t i = 0; i < std::size(states); ++i)
        EXPECT_TRUE(panel->HasShipMarker(ships[i])) << i;
    for (std::uint8_t i = 0; i < std::size(states); ++i)
        display.ships[i].state = states[i];
    panel->Update();
    for (std::uint8_t i = 0; i < std::size(states); ++i) {
        const bool kept = states[i] == 6 || states[i] == 10;
        EXPECT_EQ(panel->HasShipMarker(ships[i]), kept) << int(states[i]);
    }
    EXPECT_EQ(panel->GetBattleMinimap()->GetPointFlags(ships[4].GetValue()) & 0xFF, 4u) << "struck";
    EXPECT_NE(panel->GetBattleMinimap()->GetPointFlags(ships[5].GetValue()) & 0xFF, 4u);
    // Leaving the battle map clears its points.
    panel->SetMode(CMapPanel::MODE_SEA);
    EXPECT_TRUE(panel->GetBattleMinimap()->Points().empty());
}

// A ship's point on the battle map stands where the battle's 3D view shows the ship: its depth
// tilted by the view camera's sine, both when it is first marked and when it moves.
TEST_F(CMapPanelTest, BattleMapShipPointsTiltByTheViewCamerasSine)
{
    NTestSupport::CScriptedBattle battle;
    NTestSupport::CScriptedDisplay display;
    display.battle = &battle;
    SetSeaBattleDisplay(&display);
    const CSchiffHandle ship = AddBattleShip(battle, NTestSupport::NewTrader(2, 1000, true));
    const float sine = g_ViewCamera.m_sin;
    const auto pointAt = [this, ship](std::int32_t x, std::int32_t tiltedY) {
        const CMinimap& map = *panel->GetBattleMinimap();
        for (const auto& p : map.Points())
            if (p->key == ship.GetValue())
                return p->position == NVelLib::CPoint(map.ToMap(x, tiltedY).x - 2, map.ToMap(x, tiltedY).y - 2);
        return false;
    };
    g_ViewCamera.m_sin = 0.5f;
    display.ships[0] = {10, 1200.0f, 4000.0f};
    panel->SetMode(CMapPanel::MODE_BATTLE);
    EXPECT_TRUE(pointAt(1200, 2000)) << "marked";
    g_ViewCamera.m_sin = 0.25f;
    display.ships[0] = {10, 1600.0f, 0.0f};
    panel->Update();
    EXPECT_TRUE(pointAt(1600, 2000)) << "moved";
    g_ViewCamera.m_sin = sine;
}

// On the battle map the emitted point is the centre of the view, on the chart its top-left.
TEST_F(CMapPanelTest, TheBattleMapScrollsTheViewByItsCentre)
{
    NTestSupport::CScriptedBattle battle;
    NTestSupport::CScriptedDisplay display;
    display.battle = &battle;
    display.zoom = 2;
    SetSeaBattleDisplay(&display);
    panel->SetMode(CMapPanel::MODE_BATTLE);
    panel->SetViewFrameEnabled(CMapPanel::MODE_BATTLE, true);
    const int x = 150 * CMapPanel::BATTLE_WIDTH / 300, y = 120 * CMapPanel::BATTLE_HEIGHT / 240;
    Mouse(CEvent::EV_MOUSEDOWN, 4, At(150, 120));
    ASSERT_EQ(battleScrolls.size(), 1u) << "any button presses";
    EXPECT_EQ(battleScrolls[0], (SScrolled{x, y}));
    // Near the corner the view stays on the field: its centre is half a zoomed display inside.
    battleScrolls.clear();
    Mouse(CEvent::EV_MOUSEDOWN, 1, At(0, 0));
    ASSERT_EQ(battleScrolls.size(), 1u);
    EXPECT_EQ(battleScrolls[0], (SScrolled{1024, 768}));
    // A move without a left press does nothing; a drag with the frame on follows.
    Mouse(CEvent::EV_MOUSEUP, 1, At(0, 0));
    EXPECT_EQ(battleScrolls.size(), 2u) << "the release of a left press with the frame on";
    battleScrolls.clear();
    Mouse(CEvent::EV_MOUSEMOVE, 1, At(150, 120));
    EXPECT_TRUE(battleScrolls.empty());
    EXPECT_TRUE(seaScrolls.empty());
}

namespace {

std::string MapManifest(const std::string& recast)
{
    std::string text = "CScreen map 0 0 310 272\n"
                       "  CMinimap MAP_Minimap_Karibik 5 27 300 240\n"
                       "  CMinimap MAP_Minimap_Seabattlemap 5 27 300 240 hidden\n"
                       "  CTownMap MAP_TownMap 5 27 300 240 hidden\n"
                       "  CDrawable MAP_EventFilter_Drwbl 5 27 300 240\n";
    if (recast != "MAP_Video")
        text += "  CVideoMVX MAP_Video 5 27 300 240 hidden\n";
    else
        text += "  CDrawable MAP_Video 5 27 300 240 hidden\n";
    if (recast != "MAP_Select")
        text += "  CIconButton MAP_Select 5 3 22 22\n";
    return text;
}

std::string Thrown(CMapPanel& panel)
{
    try {
        panel.Create(nullptr);
    } catch (const NOrvane::CException& e) {
        return e.what();
    }
    return "nothing";
}

}  // namespace

// A missing switch and a video that is no video widget each refuse the screen.
TEST(MapPanelScreen, AMissingSwitchOrAWrongVideoRefusesTheScreen)
{
    for (const std::string name : {"MAP_Select", "MAP_Video"}) {
        NTestSupport::CVelHarness h;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NTestSupport::CTestArchive archive{"mappanel"};
        archive.Write("scripts/map_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(MapManifest(name), "map")));
        ASSERT_TRUE(archive.Mount());
        CMapPanel panel;
        EXPECT_EQ(Thrown(panel), "?::CreateControl : Could not load drawable: '" + name + "'") << name;
        panel.Destroy();
        h.Frame();
    }
}

TEST(MapPanelGeometry, OffsetRectMovesARectangleAndKeepsItsSize)
{
    const NVelLib::CRect r = OffsetRect(NVelLib::CRect(10, 20, 40, 70), CPoint(5, -3));
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.Width(), 50);
    EXPECT_EQ(r.Height(), 30);
}

// The chart marks a town by the player's convoys lying in it whatever the town's slot, also past
// the first 76, and by the player's own town over everything.
TEST_F(CMapPanelTest, TownsPastTheFirstSeventySixShowThePlayersConvoys)
{
    CHaendler& player = NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 1000, true);
    std::vector<CStadtHandle> towns;
    for (int i = 0; i < 80; ++i) {
        CStadt& t = NewTown(0);
        t.SetFlags(TOWN_KNOWN);
        towns.push_back(t.GetHandle());
    }
    ASSERT_GE(towns.back().GetSlotIndex(), 76u);
    for (const CStadtHandle town : {towns[3], towns.back()}) {
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Owner = player.GetHandle().GetValue();
        k.Town = town;
    }
    CStadtHandle(towns[5]).Resolve()->SetFlags(TOWN_PLAYER_TOWN);
    CStadtHandle(towns[6]).Resolve()->ClearFlags(TOWN_KNOWN);
    panel->UpdateSeaMap();
    const CMinimap& map = *panel->GetSeaMinimap();
    EXPECT_EQ(map.GetTownMarkerFlags(towns.back().GetValue()) & 0xFF, 2);
    EXPECT_EQ(map.GetTownMarkerFlags(towns[3].GetValue()) & 0xFF, 2);
    EXPECT_EQ(map.GetTownMarkerFlags(towns[0].GetValue()) & 0xFF, 1);
    EXPECT_EQ(map.GetTownMarkerFlags(towns[5].GetValue()) & 0xFF, 5);
    EXPECT_FALSE(map.HasTownMarker(towns[6].GetValue())) << "a town not on the map";
    SetPlayerHandle(CHaendlerHandle());
}
