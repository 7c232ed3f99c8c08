// The sea map's drawables in the recording renderer: the map through the engine's sea-map
// renderer, routes, the way-point cross, the mini selection, storms, the convoy chooser, the
// wind rose, and the town and ship markers under scripted mouse moves and with the player's logo.
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "datagen/VelDataWriters.h"
#include "screens/seamap/CMultipleChoice.h"
#include "screens/seamap/CSeamapStorm.h"
#include "screens/seamap/CSeekarte.h"
#include "screens/seamap/CSeekarteKreuz.h"
#include "screens/seamap/CSeekarteMiniSelection.h"
#include "screens/seamap/CSeekarteRoute.h"
#include "screens/seamap/CSeekarteSchiff.h"
#include "screens/seamap/CSeekarteStadt.h"
#include "screens/seamap/CWindrose.h"
#include "services/CUserFiles.h"

#include "Src/CStringManager.h"
#include "Src/CTTipDrawable.h"
#include "support/SeaMapFixture.h"
#include "support/VelHarness.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

std::vector<std::string> Starting(const std::vector<std::string>& calls, const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c.substr(0, c.find(" |")));
    return out;
}

struct SeaMap : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"seamapdrawables"};
    void SetUp() override
    {
        NTestSupport::WriteSeaMapFiles(archive);
        archive.Write("images/interface/nation01.aim", NVelData::PngBytes(20, 14, 0xFF2040C0u));
        archive.Write("map/tiles.txt", "size 600 300 256\n");
        archive.Write("texts/Global.res",
                      NVelData::StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{
                          {"IDT_WARE_FEHLT", u"The town lacks %1"}, {"IDT_SIEDLERMANGEL", u"Short of settlers"}}));
        ASSERT_TRUE(archive.Mount());
        NTestSupport::MapSeaMapParts();
        ASSERT_TRUE(NVelLib::g_pStringMgr->AddScriptDir("texts", true));
        h.Frame();
        h.TakeCalls();
    }
    // Made, created and taken in by the window manager's next frame.
    template <class T>
    T* Make(const char* name, int x, int y, int width, int height)
    {
        auto* d = static_cast<T*>(T::CreateDrawableRaw(name, nullptr));
        d->SetPos(x, y);
        d->SetSize(width, height);
        d->Create();
        h.Frame();
        return d;
    }
    std::vector<std::string> Frame(std::uint32_t ms = 10)
    {
        h.TakeCalls();
        h.Frame(ms);
        return h.TakeCalls();
    }
    void Down(int x, int y, bool left = true)
    {
        h.Message(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(x, y));
    }
    void Up(int x, int y, bool left = true) { h.Message(left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(x, y)); }
};

// A ship symbol set of one 40 x 30 picture whose left half is opaque.
class CHalfShips : public IShipSymbols {
public:
    CRect SymbolRect(int, int) const override { return CRect(0, 0, 30, 40); }
    void Draw(NVelLib::CRenderData* data, int type, int heading, CPoint centre, bool highlight) const override
    {
        data->m_pRenderer2D->FillRect(data->m_origin.x + centre.x - 20, data->m_origin.y + centre.y - 15, 40,
                                      highlight ? 1 : 30);
        (void)type;
        (void)heading;
    }
    bool HitTest(int, int, int x, int y) const override { return x >= 0 && x < 20 && y >= 0 && y < 30; }
};

}  // namespace

TEST_F(SeaMap, TheMapKeepsItsScrollRightOfColumnFiveAndDrivesTheEngineRenderer)
{
    auto* map = static_cast<CSeekarte*>(CSeekarte::CreateDrawableRaw("Seekarte", nullptr));
    EXPECT_EQ(map->GetSizeParams(), CPoint(5, 0));
    const std::vector<std::pair<CPoint, CPoint>> cases = {{{3, 7}, {5, 7}}, {{-20, -4}, {5, -4}}, {{4, 0}, {5, 0}},
                                                          {{5, 1}, {5, 1}}, {{6, 2}, {6, 2}},     {{100, 0}, {100, 0}}};
    for (const auto& [given, kept] : cases) {
        map->SetSizeParams(given.x, given.y);
        EXPECT_EQ(map->GetSizeParams(), kept) << given.x << "," << given.y;
    }
    ASSERT_TRUE(map->HasRenderer());
    map->SetMapDir("map");
    map->SetSize(1024, 742);
    map->SetSizeParams(5, 0);
    h.TakeCalls();
    map->Create();
    map->Show(true);
    map->SetPos(0, 26);
    h.Frame();
    const std::vector<std::string> first = h.TakeCalls();
    EXPECT_EQ(Starting(first, "SeaMapRenderer"),
              (std::vector<std::string>{"SeaMapRenderer::Create map 1024 742 100", "SeaMapRenderer::Draw 5 0 0 26"}));
    // The renderer keeps the size it was made with.
    map->SetSize(300, 200);
    map->SetSizeParams(40, 12);
    EXPECT_EQ(Starting(Frame(), "SeaMapRenderer"), (std::vector<std::string>{"SeaMapRenderer::Draw 40 12 0 26"}));
    map->Destroy();
    EXPECT_FALSE(map->HasRenderer());
    EXPECT_TRUE(Starting(Frame(), "SeaMapRenderer").empty());
}

TEST_F(SeaMap, RouteMarkersRunTwentyPixelsApartAcrossTheCentreLinesJoints)
{
    struct Case {
        const char* label;
        std::vector<CPoint> centre;
        std::vector<CPoint> markers;
    };
    const std::vector<Case> cases = {
        {"straight", {{0, 0}, {50, 0}}, {{0, 0}, {20, 0}, {40, 0}, {50, 0}}},
        {"exactly two spacings", {{0, 0}, {40, 0}}, {{0, 0}, {20, 0}, {40, 0}}},
        {"shorter than a spacing", {{0, 0}, {7, 0}}, {{0, 0}, {7, 0}}},
        {"corner", {{0, 0}, {30, 0}, {30, 0}, {30, 30}}, {{0, 0}, {20, 0}, {20, 0}, {20, 0}, {26, 19}, {30, 30}}},
    };
    auto* route = this->Make<CSeekarteRoute>("Route", 100, 100, 60, 40);
    EXPECT_TRUE(Starting(Frame(), "DrawPart").empty());  // no lines: nothing drawn
    for (const Case& c : cases) {
        route->SetLines(c.centre.data(), c.centre.data(), c.centre.data(), int(c.centre.size()));
        EXPECT_EQ(route->Markers(), c.markers) << c.label;
    }
    route->Destroy();
    h.Frame();
}

TEST_F(SeaMap, TheRouteDrawsCentredMarkersAndTheBuoyInsteadOfTheLastOneAndPassesClicksOn)
{
    auto* below = new NTestSupport::CProbe("Below", nullptr, &h.log, 0, 0, 400, 400);
    below->Create();
    auto* route = this->Make<CSeekarteRoute>("Route", 100, 100, 60, 10);
    const std::vector<CPoint> line = {{0, 0}, {50, 0}};
    route->SetLines(line.data(), line.data(), line.data(), 2);
    auto blits = [&] {
        std::vector<std::string> out;
        for (const std::string& c : Starting(Frame(), "Blit"))
            out.push_back(c.substr(0, c.find(" tex=")));
        return out;
    };
    // The 6 x 6 marker's top-left is 3 pixels up and left of each marker.
    EXPECT_EQ(blits(), (std::vector<std::string>{"Blit 97 97 0 0 6 6", "Blit 117 97 0 0 6 6", "Blit 137 97 0 0 6 6",
                                                 "Blit 147 97 0 0 6 6"}));
    route->SetEndBuoy(true);
    EXPECT_EQ(blits(), (std::vector<std::string>{"Blit 97 97 0 0 6 6", "Blit 117 97 0 0 6 6", "Blit 137 97 0 0 6 6",
                                                 "Blit 140 78 0 0 20 24"}));
    h.Take();
    h.Move(125, 100);
    Down(125, 100);
    Up(125, 100);
    const NTestSupport::EventLog events = h.Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "Below:down 125,100"), events.end());
    route->Destroy();
    below->Destroy();
    h.Frame();
}

TEST_F(SeaMap, TheCrossCentresItsTextAndSaysWhenItsAnimationHasRunOut)
{
    auto* cross = Make<CSeekarteKreuz>("Waypoint_Kreuz_0", 10, 20, 40, 40);
    Frame();
    EXPECT_EQ(cross->TextOffset(), CPoint(0, 0));  // no text: no layout
    cross->SetText(u"ab");  // 16 x 16 in the test font
    const std::vector<std::string> calls = Frame();
    EXPECT_EQ(cross->TextOffset(), CPoint(12, 28));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetTextMode 2"), calls.end());
    cross->Destroy();
    h.Frame();
}

TEST_F(SeaMap, TheMiniSelectionFindsRowsAndChoosesOnlyWhenPressAndReleaseMeet)
{
    auto* sel = Make<CSeekarteMiniSelection>("Mini_Sel_Seekarte", 100, 200, 160, 0);
    sel->Clear();
    EXPECT_EQ(sel->Rect().Height(), 0);
    const CObjectHandle convoys[3] = {CObjectHandle::Make(1, 2, 1), CObjectHandle::Make(2, 2, 1),
                                      CObjectHandle::Make(3, 1, 1)};
    for (const CObjectHandle& c : convoys) {
        auto e = std::make_unique<CMiniSelectionEntry>();
        e->name = u"Convoy";
        e->convoy = c;
        sel->Entries().push_back(std::move(e));
    }
    sel->SetSize(160, 48);
    const std::vector<std::pair<CPoint, int>> rows = {{{20, 35}, 2}, {{170, 35}, -1}, {{20, 48}, -1},
                                                      {{20, 47}, 2}, {{159, 0}, 0},   {{160, 0}, -1}};
    for (const auto& [p, row] : rows)
        EXPECT_EQ(sel->RowAt(100 + p.x, 200 + p.y), row) << p.x << "," << p.y;
    std::vector<std::pair<int, std::uint32_t>> chosen;
    sel->entryChosen.connect([&](int button, std::uint32_t handle) { chosen.emplace_back(button, handle); });
    h.Move(120, 220);
    Down(120, 220);
    h.Move(120, 236);
    Up(120, 236);  // released on row 2
    EXPECT_TRUE(chosen.empty());
    h.Move(120, 220);
    Down(120, 220);
    Up(120, 220);
    Down(120, 220, false);
    Up(120, 220, false);
    h.Move(120, 236);
    Down(120, 236);
    Up(120, 236);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, std::uint32_t>>{
                          {0, convoys[1].GetValue()}, {1, convoys[1].GetValue()}, {0, 0x2FFFFu}}));
    sel->Destroy();
    h.Frame();
}

TEST_F(SeaMap, AStormOfRadiusTwoHundredFiftyRingsItsCloudsAndSchedulesLightningBySeededDraws)
{
    auto* storm = Make<CSeamapStorm>("Test", 0, 0, 0, 0);
    storm->SetRadius(250);
    EXPECT_EQ(storm->Rect(), CRect(0, 0, 500, 500));
    storm->fixedSeed = 7;
    storm->cloudCount = 0;
    storm->GenerateClouds();
    const std::vector<CStormCloud> ring = storm->Clouds();
    // 100 x 80 clouds have 50 x 40 cores: of the 36 candidates 200 pixels from the centre (35
    // pixels apart), those overlapping an earlier core are skipped.
    ASSERT_FALSE(ring.empty());
    EXPECT_LT(ring.size(), 36u);
    for (const CStormCloud& c : ring) {
        const double cx = c.core.left + 25 - 250, cy = c.core.top + 20 - 250;
        EXPECT_NEAR(std::sqrt(cx * cx + cy * cy), 200.0, 2.0);
        EXPECT_EQ(c.core.right - c.core.left, 50);
        EXPECT_EQ(c.core.bottom - c.core.top, 40);
    }
    for (std::size_t i = 0; i < ring.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(CSeamapStorm::CoresOverlap(ring[i].core, ring[j].core));
    // The same seed places the same clouds; a count above the ring fills inside the disc.
    storm->cloudCount = int(ring.size()) + 5;
    storm->GenerateClouds();
    ASSERT_EQ(storm->Clouds().size(), ring.size() + 5);
    for (std::size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(storm->Clouds()[i].core, ring[i].core);
    for (std::size_t i = ring.size(); i < storm->Clouds().size(); ++i)
        EXPECT_TRUE(storm->IsCoreInsideCircle(storm->Clouds()[i].core));

    // Lightning: scheduled 500 to 10499 ms ahead in the first frame, never while one is active.
    h.Frame();
    const std::uint32_t now = timeGetTime();
    const std::uint32_t due = storm->NextLightningTime();
    EXPECT_GE(due, now + 500);
    EXPECT_LE(due, now + 10499);
    EXPECT_TRUE(storm->SoundStarted());
    h.Frame(due - now);  // equal to the time: not yet
    EXPECT_FALSE(storm->LightningActive());
    h.Frame(1);
    EXPECT_TRUE(storm->LightningActive());
    EXPECT_EQ(storm->NextLightningTime(), 0u);
    int frames = 0;
    while (storm->LightningActive() && frames < 40) {
        EXPECT_EQ(storm->NextLightningTime(), 0u);  // none while one is active
        h.Frame(50);
        ++frames;
    }
    EXPECT_FALSE(storm->LightningActive());
    EXPECT_GE(frames, 3);  // two frames of 100 ms
    // Scheduled again in the frame after it ended.
    EXPECT_NE(storm->NextLightningTime(), 0u);
    storm->Show(false);
    EXPECT_TRUE(storm->SoundStarted());
    storm->Destroy();
    h.Frame();
}

TEST_F(SeaMap, TheChooserOfThreeRowsIsTheirSizeAndHoversChoosesAndClosesByTheRows)
{
    CObjectHandle handles[3];
    const std::uint32_t types[3] = {CONVOY_MILITARY, CONVOY_TREASURE, CONVOY_AI_TRADER};
    for (int i = 0; i < 3; ++i) {
        const CConvoyHandle c = CConvoyCreate::AllocKonvoi();
        ASSERT_NE(c.Resolve(), nullptr);
        c.Resolve()->Type = types[i];
        c.Resolve()->ShipCount = std::uint8_t(i + 1);
        handles[i] = c;
    }
    auto* chooser = Make<CMultipleChoice>("SEA_MultipleChoiceList", 300, 200, 0, 0);
    EXPECT_EQ(chooser->RowSize(), CRect(0, 0, 20, 120));
    chooser->Clear();
    for (const CObjectHandle& c : handles)
        chooser->AddConvoy(CConvoyHandle(c));
    chooser->AddConvoy(CConvoyHandle::Empty());  // does not resolve: no row
    EXPECT_EQ(chooser->Rect(), CRect(0, 0, 64, 124));
    EXPECT_EQ(chooser->HoveredRow(), 0);
    EXPECT_TRUE(CMultipleChoice::IsHostile(CConvoyHandle(handles[0])));
    EXPECT_TRUE(CMultipleChoice::IsSpecial(CConvoyHandle(handles[1])));
    CConvoyHandle(handles[1]).Resolve()->Flags |= CONVOY_FLAG_PIRATE;
    EXPECT_FALSE(CMultipleChoice::IsSpecial(CConvoyHandle(handles[1])));
    const std::vector<std::pair<int, int>> hovers = {{2 + 45, 2},  {2 + 59, 2}, {2 + 60, 3},
                                                     {2 + 61, -1}, {2, 0},      {1, -1}};
    for (const auto& [dy, row] : hovers) {
        h.Move(310, 200 + dy);
        EXPECT_EQ(chooser->HoveredRow(), row) << dy;
    }
    for (const auto& [width, dx] : std::vector<std::pair<int, int>>{{12, 1}, {13, -1}, {14, -1}, {16, -2}})
        EXPECT_EQ(CMultipleChoice::CountOffset(width), dx) << width;
    std::vector<std::uint32_t> chosen;
    int closes = 0;
    chooser->chosen.connect([&](std::uint32_t c) { chosen.push_back(c); });
    chooser->closed.connect([&] { ++closes; });
    Frame();  // takes the capture
    h.Move(310, 200 + 2 + 60);
    Down(310, 262);
    Up(310, 262);  // the row count: no row
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(closes, 1);
    h.Move(310, 200 + 2 + 25);
    Down(310, 227);
    Up(310, 227);
    EXPECT_EQ(chosen, (std::vector<std::uint32_t>{handles[1].GetValue()}));
    EXPECT_EQ(closes, 2);
    chooser->Destroy();
    h.Frame();
    for (const CObjectHandle& c : handles)
        DestroyKonvoi(CConvoyHandle(c));
}

TEST_F(SeaMap, TheWindRoseTurnsFortyFiveDegreesASecondTheShorterWayRound)
{
    auto* rose = Make<CWindrose>("Rose", 0, 0, 248, 186);
    h.Frame();
    // At 0 the ball stands straight above the centre (124, 93), 77 pixels away.
    EXPECT_EQ(rose->BallCorner(), CPoint(124 - 6, 93 - 77 - 6));
    rose->SetAngle(90, true);
    EXPECT_TRUE(rose->TurningUp());
    for (int i = 0; i < 19; ++i)
        h.Frame(100);
    EXPECT_NEAR(rose->CurrentAngle(), 85.5f, 0.01f);
    rose->SetAngle(-90, true);  // ignored while turning
    EXPECT_EQ(rose->TargetAngle(), 90.0f);
    h.Frame(100);
    EXPECT_EQ(rose->CurrentAngle(), 90.0f);
    h.Frame(1000);
    EXPECT_EQ(rose->CurrentAngle(), 90.0f);  // never past it

    rose->SetAngle(0, true);
    EXPECT_FALSE(rose->TurningUp());  // d = -90: down
    h.Frame(2000);
    EXPECT_EQ(rose->CurrentAngle(), 0.0f);
    rose->SetAngle(180, true);  // |d| = 180 is not below 180: down through -180
    EXPECT_FALSE(rose->TurningUp());
    h.Frame(3990);
    EXPECT_NEAR(rose->CurrentAngle(), -179.55f, 0.01f);
    h.Frame(100);  // crosses -180: stands at 175.95, turning up, and is held at 180 by the target
    EXPECT_EQ(rose->CurrentAngle(), 180.0f);
    rose->SetAngle(-170, true);  // from 180, d = -350: up across the line, standing at -170 after
    EXPECT_TRUE(rose->TurningUp());
    h.Frame(100);
    EXPECT_EQ(rose->CurrentAngle(), -170.0f);
    rose->SetAngle(170, true);  // d = 340: down to -180, about 179, then 170
    EXPECT_FALSE(rose->TurningUp());
    h.Frame(200);
    EXPECT_NEAR(rose->CurrentAngle(), -179.0f, 0.01f);
    h.Frame(100);
    EXPECT_NEAR(rose->CurrentAngle(), 176.5f, 0.01f);
    h.Frame(100);
    EXPECT_EQ(rose->CurrentAngle(), 170.0f);
    rose->SetAngle(10, false);  // at once
    EXPECT_EQ(rose->TargetAngle(), 10.0f);
    rose->Destroy();
    h.Frame();
}

TEST_F(SeaMap, TheTownMarkerFollowsTheMouseWithLooksSignalsAndToolTipModes)
{
    CSeekarteStadtGfx::Create();
    auto* town = Make<CSeekarteStadt>("Town", 100, 100, 250, 170);
    town->SetLogo(1);
    town->SetName(u"Tampa");  // 40 x 16
    town->SetCount(3);
    town->SetMissingGood(4);
    town->SetSettlers(1);
    town->SetEvent(2);
    EXPECT_EQ(town->LogoPos(), CPoint(95, 65));
    EXPECT_EQ(town->NamePos(), CPoint(85, 116));
    EXPECT_EQ(town->AnchorPos(), CPoint(80, 118));
    EXPECT_EQ(town->State(), 0x0221u);
    Frame();  // places the icons: goods at (105, 113), settlers (117, 113), event (131, 113)
    EXPECT_EQ(town->GoodPos(), CPoint(105, 113));
    EXPECT_EQ(town->SettlersPos(), CPoint(117, 113));
    EXPECT_EQ(town->EventPos(), CPoint(131, 113));
    int logo = 0, logoRight = 0, anchor = 0, name = 0;
    town->LogoClicked.connect([&] { ++logo; });
    town->LogoRightClicked.connect([&] { ++logoRight; });
    town->AnchorPressed.connect([&] { ++anchor; });
    town->NameClicked.connect([&] { ++name; });
    struct Step {
        const char* label;
        CPoint at;  // relative to the marker
        int logoLook, anchorLook, tip;
    };
    const std::vector<Step> moves = {
        {"logo", {100, 70}, 2, 1, CSeekarteStadt::TIP_LOGO},
        {"anchor", {82, 125}, 1, 2, CSeekarteStadt::TIP_ANCHOR},
        {"goods", {110, 118}, 1, 1, CSeekarteStadt::TIP_GOOD},
        {"settlers", {120, 118}, 1, 1, CSeekarteStadt::TIP_SETTLERS},
        {"event", {140, 118}, 1, 1, CSeekarteStadt::TIP_EVENT},
        {"name", {90, 106}, 1, 1, CSeekarteStadt::TIP_NAME},
    };
    for (const Step& s : moves) {
        h.Move(100 + s.at.x, 100 + s.at.y);
        EXPECT_EQ(town->LogoLook(), s.logoLook) << s.label;
        EXPECT_EQ(town->AnchorLook(), s.anchorLook) << s.label;
        EXPECT_EQ(town->ToolTipMode(), s.tip) << s.label;
    }
    EXPECT_TRUE(town->State() & CSeekarteStadt::MOUSE_INSIDE);
    h.Move(105, 105);  // in the marker's rectangle but on none of its parts: the mouse has left
    EXPECT_FALSE(town->State() & CSeekarteStadt::MOUSE_INSIDE);
    EXPECT_EQ(town->NameLook(), 1);
    EXPECT_FALSE(town->HitsAt(CPoint(5, 5)));
    EXPECT_TRUE(town->HitsAt(CPoint(95, 65)));  // edges included
    // Right press and release on the logo; a left press on the anchor emits at once.
    h.Move(200, 170);
    Down(200, 170, false);
    EXPECT_EQ(town->LogoLook(), 3);
    Up(200, 170, false);
    EXPECT_EQ(logoRight, 1);
    EXPECT_EQ(town->LogoLook(), 2);
    h.Move(182, 225);
    Down(182, 225);
    EXPECT_EQ(anchor, 1);
    Up(182, 225);
    EXPECT_EQ(logo, 0);
    h.Move(190, 206);
    Down(190, 206);
    Up(190, 206);
    EXPECT_EQ(name, 1);
    // A press on the logo released off it emits nothing.
    h.Move(200, 170);
    Down(200, 170);
    h.Move(5, 5);
    Up(5, 5);
    EXPECT_EQ(logo, 0);
    town->Enable(false);
    EXPECT_EQ(town->LogoLook(), 0);
    EXPECT_EQ(town->AnchorLook(), 0);
    // Kind 5 never takes the mouse, and draws no logo to say where one would be; range checks
    // keep the setters' values sound.
    EXPECT_GT(town->LogoRect().Width(), 0);
    town->SetLogo(5);
    EXPECT_FALSE(town->HitsAt(CPoint(100, 70)));
    EXPECT_EQ(town->LogoRect(), CRect());
    town->SetLogo(7);
    EXPECT_EQ(town->Logo(), -1);
    town->SetEvent(9);
    EXPECT_EQ(town->Event(), -1);
    town->SetSettlers(3);
    EXPECT_EQ(town->Settlers(), -1);
    town->SetFlag(5);
    EXPECT_EQ(town->Flag(), 4);
    town->Destroy();
    h.Frame();
    CSeekarteStadtGfx::Destroy();
}

TEST_F(SeaMap, TheShipMarkerIsHitOnlyOnItsInfoBoxAndOpaqueSymbolPixelsAndNotWhileItFades)
{
    CHalfShips ships;
    CSeekarteSchiff::symbols = &ships;
    auto* ship = Make<CSeekarteSchiff>("Ship", 100, 100, 0, 0);
    // 40 x 30 symbol, 120 x 20 info box, type 0: 50 pixels below the box.
    EXPECT_EQ(ship->Rect(), CRect(0, 0, 70, 40));
    EXPECT_EQ(ship->InfoPos(), CPoint(-40, 3));
    CPoint point;
    ship->GetShipPoint(point);
    EXPECT_EQ(point, CPoint(20, 45));
    EXPECT_EQ(ship->SymbolCorner(), CPoint(0, 30));
    const std::vector<std::pair<CPoint, bool>> hits = {
        {{0, 10}, true},  {{-40, 10}, false}, {{-39, 10}, true}, {{79, 10}, true}, {{80, 10}, false},
        {{0, 3}, false},  {{0, 4}, true},     {{0, 22}, true},   {{0, 23}, false}, {{5, 40}, true},
        {{19, 59}, true}, {{20, 40}, false},  {{5, 60}, false},  {{5, 29}, false},
    };
    for (const auto& [p, hit] : hits)
        EXPECT_EQ(ship->HitsAt(p), hit) << p.x << "," << p.y;
    int clicks = 0, rights = 0, faded = 0;
    ship->ConnectClicked([&] { ++clicks; });
    ship->ConnectRightClicked([&] { ++rights; });
    ship->FadedOut.connect([&] { ++faded; });
    h.Move(105, 145);
    Down(105, 145);
    Up(105, 145);
    Down(105, 145, false);
    Up(105, 145, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rights, 1);
    ship->SetAlpha(254);
    EXPECT_FALSE(ship->HitsAt(CPoint(0, 10)));
    Down(105, 145);
    EXPECT_EQ(clicks, 1);
    ship->SetAlpha(255);
    ship->FadeOut();
    Frame(10);
    Frame(500);
    EXPECT_LT(ship->Alpha(), 255);
    EXPECT_FALSE(ship->HitsAt(CPoint(0, 10)));
    Frame(600);
    EXPECT_EQ(ship->Alpha(), 0);
    EXPECT_EQ(faded, 1);
    // Type and heading: out of range ignored, unchanged ones lay nothing out again.
    const int layouts = ship->Layouts();
    ship->SetShipType(17);
    ship->SetShipType(-1);
    ship->SetShipType(0);
    ship->SetHeading(5);
    ship->SetHeading(21);  // 21 mod 16 = 5
    EXPECT_EQ(ship->Layouts(), layouts);
    EXPECT_EQ(ship->Heading(), 5);
    ship->SetHeading(6);
    EXPECT_EQ(ship->Layouts(), layouts + 1);
    ship->Destroy();
    h.Frame();
    CSeekarteSchiff::symbols = nullptr;
}

TEST_F(SeaMap, AThousandMillisecondBlinkAtFortyMillisecondFramesLastsTwentyFiveFrames)
{
    CHalfShips ships;
    CSeekarteSchiff::symbols = &ships;
    auto* ship = Make<CSeekarteSchiff>("Ship", 100, 100, 0, 0);
    Frame(40);
    ship->SetBlink(1000);
    std::vector<int> levels;
    int frames = 0;
    while (ship->BlinkTime() > 0 && frames < 100) {
        Frame(40);
        ++frames;
        levels.push_back(ship->BlinkBrightness());
    }
    EXPECT_EQ(frames, 25);
    ASSERT_GE(levels.size(), 14u);
    EXPECT_EQ(levels[0], 20);
    EXPECT_EQ(levels[11], 240);
    EXPECT_EQ(levels[12], 0x8000 | 255);  // turned at 255
    EXPECT_EQ(levels[13], 0x8000 | 235);
    ship->Destroy();
    h.Frame();
    CSeekarteSchiff::symbols = nullptr;
}

namespace {

class CTipProbe : public NVelLib::CTTipDrawable {
public:
    CTipProbe() : CTTipDrawable("Tip", nullptr, 0) { Initialized(true); }
    void RecalcSize() override { SetSize(10, 10); }
    using NVelLib::CDrawable::Initialized;
};

}  // namespace

TEST_F(SeaMap, TheTownMarkersGoodsIconAnswersTheToolTipQuestion)
{
    CSeekarteStadtGfx::Create();
    auto* town = Make<CSeekarteStadt>("Town", 100, 100, 250, 170);
    town->SetLogo(1);
    town->SetName(u"Tampa");
    town->SetCount(3);
    town->SetMissingGood(4);
    Frame();
    auto* tip = new CTipProbe;
    tip->Create();
    h.Frame();
    h.Wm().ToolTipDrawable(tip);
    h.Wm().SetToolTipDelay(100);
    h.Wm().EnableToolTips();
    h.Move(100 + 110, 100 + 118);
    h.Move(100 + 111, 100 + 118);
    EXPECT_EQ(town->ToolTipMode(), CSeekarteStadt::TIP_GOOD);
    for (int i = 0; i < 5; ++i)
        h.Frame(50);
    EXPECT_TRUE(tip->IsVisible());
    town->Destroy();
    tip->Destroy();
    h.Frame();
    CSeekarteStadtGfx::Destroy();
}

TEST_F(SeaMap, ThePlayersLogoOnTheShipAndTownMarkersIsTheBitmapOfTheRunFolder)
{
    CHalfShips ships;
    CSeekarteSchiff::symbols = &ships;
    const std::string logo = GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
    std::filesystem::remove(logo);
    // Without the run folder's bitmap the player's convoy shows no logo.
    auto* without = Make<CSeekarteSchiff>("ShipWithout", 100, 100, 0, 0);
    without->SetFlag(CSeekarteSchiff::FLAG_PLAYER);
    EXPECT_FALSE(without->PlayerLogoShown());
    std::ofstream(logo, std::ios::binary | std::ios::trunc)
        << NVelData::BitmapBytes(96, 64, std::vector<std::uint32_t>(96 * 64, 0xFF3050A0u));
    auto* ship = Make<CSeekarteSchiff>("Ship", 100, 100, 0, 0);
    ship->SetFlag(CSeekarteSchiff::FLAG_PLAYER);
    EXPECT_TRUE(ship->PlayerLogoShown());
    ship->SetFlag(1);  // a nation's flag is no logo
    EXPECT_FALSE(ship->PlayerLogoShown());

    // A town of the player draws the same bitmap as its flag.
    CSeekarteStadtGfx::Create();
    auto* town = Make<CSeekarteStadt>("Town", 100, 100, 250, 170);
    town->SetLogo(1);
    town->SetName(u"Tampa");
    town->SetFlag(CSeekarteStadtGfx::PLAYER_LOGO);
    Frame();
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    ASSERT_NE(gfx->playerLogo, nullptr);
    ASSERT_TRUE(*gfx->playerLogo);
    EXPECT_EQ((*gfx->playerLogo)->Width(), 96);
    EXPECT_EQ((*gfx->playerLogo)->Height(), 64);
    town->Destroy();
    ship->Destroy();
    without->Destroy();
    h.Frame();
    CSeekarteStadtGfx::Destroy();
    CSeekarteSchiff::symbols = nullptr;
    std::filesystem::remove(logo);
}

TEST_F(SeaMap, TheChoosersRowsShowTheirOwnersFlagOrThePlayersLogo)
{
    const std::string logo = GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
    std::ofstream(logo, std::ios::binary | std::ios::trunc)
        << NVelData::BitmapBytes(24, 16, std::vector<std::uint32_t>(24 * 16, 0xFF3050A0u));
    // A nation's flag of the data set, one the data set lacks, the player's logo of the run folder,
    // and an owner without flag or portrait.
    const std::vector<std::pair<std::uint8_t, bool>> owners = {{1, true}, {2, false}, {5, true}, {6, false}};
    auto* chooser = Make<CMultipleChoice>("SEA_MultipleChoiceList", 300, 200, 0, 0);
    chooser->Clear();
    for (const auto& [nation, shown] : owners) {
        const CConvoyHandle c = CConvoyCreate::AllocKonvoi();
        ASSERT_NE(c.Resolve(), nullptr);
        c.Resolve()->Type = CONVOY_AI_TRADER;
        c.Resolve()->Nation = nation;
        chooser->AddConvoy(c);
    }
    ASSERT_EQ(chooser->Rows().size(), owners.size());
    for (std::size_t i = 0; i < owners.size(); ++i) {
        const CMultipleChoiceRow& row = *chooser->Rows()[i];
        EXPECT_EQ(row.pictureLoaded, owners[i].second) << int(owners[i].first);
        EXPECT_EQ(static_cast<bool>(row.picture), owners[i].second) << int(owners[i].first);
    }
    chooser->Destroy();
    h.Frame();
    std::filesystem::remove(logo);
}
