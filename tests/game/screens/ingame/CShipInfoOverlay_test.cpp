// The ship information overlays over a scripted sea battle on the demo data's panels: the hide
// delay and the fades on a driven clock, the boarding panel, the texts and the place at the top
// of the display, and the harbour's counted labels.
#include "screens/ingame/CShipInfoOverlay.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/interfacebar/CMapPanel.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/TextFormat.h"
#include "Src/CDrawable.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "game/screens/interfacebar/ScriptedSeaBattle.h"
#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

namespace {

class COverlayTest : public NTestSupport::CEconomyTest {
protected:
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    NTestSupport::CScriptedBattle battle;
    NTestSupport::CScriptedDisplay display;
    CShipInfoOverlay overlay;
    CHaendler* player = nullptr;
    CHaendler* enemy = nullptr;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NResolutionLayout::LoadResolutionLayout(0);
        CBattleConst::Load();
        player = &NTestSupport::NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        enemy = &NTestSupport::NewTrader(2, 100000, true);
        display.battle = &battle;
    }
    void TearDown() override
    {
        overlay.Clear();
        NResolutionLayout::UnloadResolutionLayouts();
        h.Frame();
        CBattleConst::Reset();
        NVelLib::g_pStringMgr = previousStrings;
        SetPlayerHandle(CHaendlerHandle());
        CEconomyTest::TearDown();
    }
    // The harness's clock drives the fades.
    void Advance(std::uint32_t ms) { h.Frame(ms); }
    // A ship of the owner in the next slot, shown at the screen point.
    std::uint8_t AddShip(const CHaendler& owner, NVelLib::CPoint at, std::uint8_t type = 3)
    {
        auto s = std::make_unique<CShipBase>();
        s->ship = CreateSchiff(CStadtHandle(), owner.GetHandle(), type);
        const auto slot = static_cast<std::uint8_t>(battle.ships.size());
        battle.ships.push_back(std::move(s));
        ISeaBattleDisplay::SShip view;
        view.state = 2;
        view.health = 800;
        view.maxHealth = 1000;
        view.cannons = 12;
        view.crew = 1234;
        view.knots = 7.9f;
        display.ships[slot] = view;
        display.points[slot] = at;
        return slot;
    }
    bool Shown(std::uint8_t slot) const
    {
        const CShipInfoOverlay::SEntry* e = overlay.FindEntry(slot);
        return e != nullptr && e->Visible();
    }
    void Frame()
    {
        overlay.Update();
        h.Frame(0);
    }
    // A fade starts counting at its first step after the request.
    void FadeIn()
    {
        Frame();
        Frame();
        Advance(250);
        Frame();
    }
    static std::u16string TextOf(const NVelLib::CTextBox* box) { return box->Text(); }
};

}  // namespace

// Off its ship the panel stays for the 500 ms delay, then fades over 750 ms; coming back within
// the delay keeps it.
TEST_F(COverlayTest, APanelStaysForTheDelayThenFadesOut)
{
    const std::uint8_t slot = AddShip(*enemy, NVelLib::CPoint(400, 400));
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    ASSERT_NE(overlay.FindEntry(slot), nullptr);
    EXPECT_EQ(overlay.HideDelay(), 500u);
    display.picked = slot;
    Frame();
    Frame();
    Advance(249);
    Frame();
    const CShipInfoOverlay::SEntry& e = *overlay.FindEntry(slot);
    EXPECT_EQ(e.health->Colour(0) >> 24, 253u) << "still fading in";
    Advance(1);
    Frame();
    ASSERT_TRUE(Shown(slot)) << "faded in over 250 ms";
    // The entry's timed move names the slot and the panel its fade shows.
    EXPECT_EQ(e.shipIndex, slot);
    EXPECT_EQ(e.screen, e.panel->GetRoot());
    EXPECT_EQ(e.health->Colour(0) >> 24, 255u);
    // Off the ship: still shown at 499 ms, and when the mouse returns the delay starts again.
    display.picked = -1;
    Frame();
    Advance(499);
    Frame();
    EXPECT_TRUE(Shown(slot));
    display.picked = slot;
    Frame();
    display.picked = -1;
    Advance(499);
    Frame();
    EXPECT_TRUE(Shown(slot)) << "the delay began again at the return";
    // Past the delay the fade runs 750 ms: shown at 749, hidden at 750.
    Advance(1);
    Frame();
    Advance(749);
    Frame();
    EXPECT_TRUE(Shown(slot));
    EXPECT_EQ(e.health->Colour(0) >> 24, 1u);
    Advance(1);
    Frame();
    EXPECT_FALSE(Shown(slot));
}

TEST_F(COverlayTest, WithTheShipInformationOptionEveryPanelShows)
{
    const std::uint8_t a = AddShip(*enemy, NVelLib::CPoint(200, 400));
    const std::uint8_t b = AddShip(*player, NVelLib::CPoint(600, 400));
    bool option = true;
    overlay.shipInfoOption = [&] { return option; };
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    FadeIn();
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));
}

TEST_F(COverlayTest, TheTextsShowHullCannonsCrewAndKnots)
{
    const std::uint8_t slot = AddShip(*enemy, NVelLib::CPoint(400, 400));
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    const struct {
        std::int32_t health, max;
        const char16_t* percent;
    } cases[] = {{800, 1000, u"80"}, {1, 1000, u"1"}, {0, 1000, u"0"}, {5, 0, u"1"}};
    CShipInfoOverlay::SEntry& e = *overlay.FindEntry(slot);
    for (const auto& c : cases) {
        display.ships[slot].health = c.health;
        display.ships[slot].maxHealth = c.max;
        overlay.UpdateEntry(e);
        EXPECT_NE(TextOf(e.health).find(c.percent), std::u16string::npos) << c.health << "/" << c.max;
    }
    EXPECT_NE(TextOf(e.crew).find(u"234"), std::u16string::npos);
    EXPECT_EQ(TextOf(e.speed), u"7");
    EXPECT_EQ(TextOf(e.cannons), u"12");
}

// A panel whose top would lie less than 100 pixels above the display is put 2 pixels below the
// display's top; further above it stays where it is.
TEST_F(COverlayTest, APanelNearTheTopIsKeptOnTheDisplay)
{
    const std::uint8_t slot = AddShip(*enemy, NVelLib::CPoint(400, 400), 0);
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    CShipInfoOverlay::SEntry& e = *overlay.FindEntry(slot);
    int w = 0, h = 0;
    e.panel->GetRoot()->Size(w, h);
    const int mast = CShipInfoOverlay::MAST_HEIGHTS[0];
    const struct {
        int shipY;  // the panel's top is shipY - h / 2 - mast
        int top;
    } cases[] = {
        {h / 2 + mast + 5, 5},  // on the display
        {h / 2 + mast, 0},  // at its top
        {h / 2 + mast - 1, 2},  // one above
        {h / 2 + mast - 99, 2},  // 99 above
        {h / 2 + mast - 100, -100},  // 100 above: left off the display
    };
    for (const auto& c : cases) {
        display.points[slot] = NVelLib::CPoint(400, c.shipY);
        overlay.UpdateEntry(e);
        NVelLib::CPoint at;
        e.panel->GetRoot()->Pos(at);
        EXPECT_EQ(at.y, c.top) << c.shipY;
        EXPECT_EQ(at.x, 400 - w / 2);
    }
}

// Two ships boarding show one panel with both crews, the player's on the right; when the
// boarding ends both single panels come back.
TEST_F(COverlayTest, BoardingShipsShareOnePanel)
{
    const std::uint8_t mine = AddShip(*player, NVelLib::CPoint(300, 400));
    const std::uint8_t theirs = AddShip(*enemy, NVelLib::CPoint(500, 400));
    display.ships[theirs].crew = 80;
    bool option = true;
    overlay.shipInfoOption = [&] { return option; };
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    display.ships[mine].state = display.ships[theirs].state = 10;
    display.ships[mine].boards = theirs;
    display.ships[theirs].boards = mine;
    Frame();
    CShipInfoOverlay::SEntry& a = *overlay.FindEntry(mine);
    CShipInfoOverlay::SEntry& b = *overlay.FindEntry(theirs);
    ASSERT_NE(a.boarding, nullptr);
    EXPECT_EQ(a.boarding, b.boarding);
    EXPECT_EQ(a.Record()->right, mine) << "the player's ship on the right";
    EXPECT_EQ(a.Record()->left, theirs);
    EXPECT_FALSE(a.Visible());
    EXPECT_FALSE(b.Visible());
    Frame();
    ASSERT_NE(a.boarding, nullptr);
    EXPECT_EQ(a.Record()->valueRight->Text(), FormatNumber(1234, true));
    EXPECT_EQ(a.Record()->valueLeft->Text(), FormatNumber(80, true));
    EXPECT_TRUE(a.Record()->panel->GetRoot()->IsVisible());
    EXPECT_EQ(a.boarding->screen, a.Record()->panel->GetRoot()) << "the shared record's screen copy";
    // The boarding ends: the record goes from both and the single panels fade in again.
    display.ships[mine].state = display.ships[theirs].state = 2;
    Frame();
    EXPECT_EQ(a.boarding, nullptr);
    EXPECT_EQ(b.boarding, nullptr);
    FadeIn();
    EXPECT_TRUE(a.Visible());
    EXPECT_TRUE(b.Visible());
}

// A boarding ship that leaves the battle takes the shared record with it without leaving the
// other entry a dangling link.
TEST_F(COverlayTest, AShipLeavingWhileBoardingUnlinksBothEntries)
{
    const std::uint8_t mine = AddShip(*player, NVelLib::CPoint(300, 400));
    const std::uint8_t theirs = AddShip(*enemy, NVelLib::CPoint(500, 400));
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    display.ships[mine].state = display.ships[theirs].state = 10;
    display.ships[theirs].boards = mine;
    display.ships[mine].boards = theirs;
    Frame();
    ASSERT_NE(overlay.FindEntry(mine)->boarding, nullptr);
    display.ships.erase(theirs);
    Frame();
    EXPECT_EQ(overlay.FindEntry(theirs), nullptr);
    ASSERT_NE(overlay.FindEntry(mine), nullptr);
    EXPECT_EQ(overlay.FindEntry(mine)->boarding, nullptr);
    Frame();
}

namespace {

class CHarbour : public IHarbourShips {
public:
    std::vector<SObject> Objects() const override { return objects; }
    bool Project(CObjectHandle, NVelLib::CPoint& screen) const override
    {
        screen = NVelLib::CPoint(400, 500);
        return true;
    }
    CObjectHandle Picked() const override { return picked; }
    float Zoom() const override { return 1; }
    std::vector<SObject> objects;
    CObjectHandle picked;
};

}  // namespace

// Three ships of one type in the harbour carry the counted label, a single one its type name.
TEST_F(COverlayTest, HarbourShipsOfOneTypeAreCounted)
{
    CStadt& town = NewTown(0);
    CHarbour harbour;
    std::vector<CSchiffHandle> ships;
    for (int i = 0; i < 3; ++i)
        ships.push_back(CreateSchiff(CStadtHandle(), player->GetHandle(), 4));
    ships.push_back(CreateSchiff(CStadtHandle(), player->GetHandle(), 6));
    ships.push_back(CreateSchiff(CStadtHandle(), enemy->GetHandle(), 9));
    for (CSchiffHandle s : ships)
        harbour.objects.push_back({s, 0});
    overlay.shipInfoOption = [] { return true; };
    overlay.InitTown(town.GetHandle(), &harbour, nullptr);
    EXPECT_EQ(overlay.Entries().size(), 4u) << "not the other trader's ship";
    FadeIn();
    EXPECT_EQ(overlay.ShipTypeCount(4), 3);
    const std::u16string counted = FillText("IDTM_SCHIFFSINFO_STADT", {FormatShipType(4), u"3"});
    EXPECT_EQ(overlay.FindHarbourEntry(ships[0])->shownText, counted);
    EXPECT_EQ(overlay.FindHarbourEntry(ships[3])->shownText, FormatShipType(6));
    // A ship that leaves the harbour loses its panel at the next frame.
    harbour.objects.erase(harbour.objects.begin());
    Frame();
    EXPECT_EQ(overlay.FindHarbourEntry(ships[0]), nullptr);
    EXPECT_EQ(overlay.Entries().size(), 3u);
}

// Each panel is drawn on its half-clear ground: the background box fills the whole panel behind
// the texts at alpha 100 of 255 once faded in, and at that share of the fade while it runs.
TEST_F(COverlayTest, APanelIsDrawnOnAHalfClearGround)
{
    const auto groundsDrawn = [&](const std::string& size, const std::string& alpha) {
        std::string wanted = " ";
        wanted += size;
        wanted += " colour=";
        wanted += alpha;
        int count = 0;
        for (const std::string& call : h.TakeCalls())
            if (call.rfind("FillRect ", 0) == 0 && call.find(wanted) != std::string::npos)
                ++count;
        return count;
    };
    const std::uint8_t slot = AddShip(*enemy, NVelLib::CPoint(400, 400));
    overlay.InitSeaBattle(CObjectHandle(), &display, nullptr);
    display.picked = slot;
    Frame();
    Frame();
    Advance(125);
    h.TakeCalls();
    Frame();
    // Half way in, the text stands at alpha 127 and its ground at 127 x 100 / 255 = 49.
    EXPECT_EQ(groundsDrawn("96 68", "31"), 1) << "the ground follows the fade";
    Advance(125);
    Frame();
    ASSERT_TRUE(Shown(slot));
    h.TakeCalls();
    h.Frame(0);
    EXPECT_EQ(groundsDrawn("96 68", "64"), 1) << "the sea battle's panel on its ground";

    CStadt& town = NewTown(0);
    CHarbour harbour;
    const CSchiffHandle ship = CreateSchiff(CStadtHandle(), player->GetHandle(), 4);
    harbour.objects.push_back({ship, 0});
    overlay.shipInfoOption = [] { return true; };
    overlay.InitTown(town.GetHandle(), &harbour, nullptr);
    FadeIn();
    const CShipInfoOverlay::SEntry& e = *overlay.FindHarbourEntry(ship);
    int w = 0, hgt = 0;
    e.panel->GetRoot()->Size(w, hgt);
    h.TakeCalls();
    h.Frame(0);
    EXPECT_EQ(groundsDrawn(std::to_string(w) + " " + std::to_string(hgt), "64"), 1)
        << "the harbour label on a ground as wide as its text";
}
