// The town view over object files written for each test, and the view's neighbours written down
// as it calls them, shared by the tests of the town view.
#pragma once

#include "townview/CCreatureClasses.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CViewCamera.h"
#include "townview/LetWriter.h"

#include "OrvaneException.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CHarbourPicture.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventTownView.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ShownTown.h"
#include "services/CGameOptions.h"
#include "services/CSfxManager.h"
#include "support/HarbourTown.h"
#include "support/PngWriter.h"
#include "support/SceneBattle.h"
#include "support/SimulationFixtures.h"
#include "support/StubBattle.h"
#include "support/SurfaceRecord.h"
#include "support/TestArchive.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The PNG bytes travel as a string, the form in which archive.Write gets its contents here. The
// string is built from an iterator range, so zero bytes inside the PNG do not cut it short.
inline std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

// An object file of a code with its class values and footprint; its image is `height` high.
inline std::string Let(std::uint16_t id, std::uint32_t code, std::vector<std::uint32_t> values, std::uint32_t a = 1,
                       std::uint32_t b = 1, std::uint32_t height = 60, const std::string& site = "")
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    // The image box follows from the footprint, 17 pixels for each cell of a + b: 3 x 3 gives 102
    // pixels, the width of the textures SetUp writes. With heights up to 100, none of SetUp's
    // boxes reaches past its 102 x 100 texture; a larger footprint would need a larger texture.
    f.image = {0, 0, 17 * (a + b), height};
    f.footprintA = a;
    f.footprintB = b;
    f.classValues = std::move(values);
    // One slice fewer than a + b, each 17 pixels wide: 2 x 2 gives three, starting at 0, 17 and
    // 34. The bound i + 1 < a + b avoids subtracting from an unsigned sum, so a sum of 0 gives no
    // slices instead of wrapping round.
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, height});
    f.texture = "let/tex/obj.png";
    if (!site.empty())
        f.blocks = {{1, {}, 0, 0, {{0, 0, 17 * (a + b), height}}, site}};
    return WriteLetFile(f);
}

// The world behind g_Welt and g_Towns is global, so it is reset on both sides of a test. A view
// local to a test body dies before TearDown resets that world, and before the harness, which is
// declared first and therefore destroyed last of the members.
struct TownView : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"townview"};
    std::vector<std::string> files;
    CStadt* town = nullptr;

    // Load hands the view exactly the names gathered here, in this order. Textures go straight to
    // archive.Write instead, or Load would try to read them as object files.
    void Add(const std::string& name, const std::string& bytes)
    {
        archive.Write(name, bytes);
        files.push_back(name);
    }
    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        archive.Write("let/tex/obj.png", Png(102, 100, 0xFF906030));
        archive.Write("let/tex/site.png", Png(102, 100, 0xFFD0B080));
        // The files carry names of the view's object lists, which are all that Init reads.
        std::uint16_t id = 1;
        // The id counts on through all the loops below, so no two files share one: churches take 1
        // to 4, seats 5 to 16, houses 17 to 24, trees 25 to 27, gates 28 to 43, then 44 and 45. A
        // file added in between shifts the later ids.
        const char* const nations[4] = {"england", "frankreich", "holland", "spanien"};
        for (std::uint32_t n = 0; n < 4; ++n)
            Add(std::string("let/kirche_") + nations[n] + ".let", Let(id++, 30, {n}, 3, 3, 100));
        const char* const seats[3] = {"stadtverwaltung", "gouverneur", "vizekoenig"};
        for (std::uint32_t seat = 0; seat < 3; ++seat)
            for (std::uint32_t n = 0; n < 4; ++n)
                Add(std::string("let/") + seats[seat] + "_" + nations[n] + ".let", Let(id++, 31, {n, seat}, 3, 3, 90));
        // Two files per nation: v = 5 gives 5 / 2 = 2, holland, and an odd v the ending _b, so
        // wohnhaus_stufe01_holland_b carries class value 5.
        for (std::uint32_t v = 0; v < 8; ++v)
            Add(std::string("let/wohnhaus_stufe01_") + nations[v / 2] + (v % 2 == 0 ? "_a" : "_b") + ".let",
                Let(id++, 63, {v}, 2, 2, 50));
        for (std::uint32_t t = 0; t < 3; ++t)
            Add("let/baum_s0" + std::to_string(t + 1) + ".let", Let(id++, 5, {t}, 1, 1, 70));
        const char* const gates[16] = {"kleines_stadttor_ns_1_england",
                                       "kleines_stadttor_ns_2_england",
                                       "kleines_stadttor_ns_3_england",
                                       "kleines_stadttor_ow_1_england",
                                       "kleines_stadttor_ow_2_england",
                                       "kleines_stadttor_ow_3_england",
                                       "kleines_stadttor_ns_england_geschlossen",
                                       "kleines_stadttor_ow_england_geschlossen",
                                       "stadttor_ns_01",
                                       "stadttor_ns_02",
                                       "stadttor_ns_02_zu",
                                       "stadttor_ns_03",
                                       "stadttor_ow_01",
                                       "stadttor_ow_02",
                                       "stadttor_ow_02_zu",
                                       "stadttor_ow_03"};
        // Each pair of q and r picks one name and becomes the last two class values: r = 1, q = 0
        // is index 2, kleines_stadttor_ns_3_england with the values 0, 0, 1. The table must keep
        // 16 names for the 2 x 8 pairs.
        for (std::uint32_t q = 0; q < 2; ++q)
            for (std::uint32_t r = 0; r < 8; ++r)
                Add(std::string("let/") + gates[r * 2 + q] + ".let", Let(id++, 45, {0, q, r}, 2, 1, 80));
        Add("let/mosaik01.let", Let(id++, 26, {0}, 2, 2, 0));
        Add("let/kneipe.let", Let(id++, 33, {}, 2, 2, 60, "let/tex/site.png"));
        // Mounted after the last write. If this fails, SetUp ends here with town still null, but
        // gtest then skips the test body and goes on to TearDown.
        ASSERT_TRUE(archive.Mount());
        town = g_Towns.Get(g_Towns.Alloc());
        town->AddToNation(1);
        town->SetWarningFlags(WARN_GOVERNOR_SEAT);
        town->InitLayout(0, false);
        town->SetPopulation(3000);
    }
    void TearDown() override { NSimFixtures::Reset(); }

    // A failed ASSERT leaves this function, not the test that called it: the view then stays
    // unfrozen and the caller runs on, with the failure recorded.
    void Load(CLightningView& view)
    {
        view.SetDisplay(800, 600);
        for (const std::string& f : files)
            ASSERT_TRUE(view.LoadObjectFile(f.c_str())) << f;
        view.FreezeStatic();
    }
};

// The view's neighbours: every call is written down, the rain keeps its state.
struct RecordingHooks : ITownViewHooks {
    std::vector<std::string> calls;
    // Answers RainActive at once with what the last fade call set; no fading time passes here,
    // unlike in CTownRain itself.
    bool rain = false;
    void CitizensSetTown(CBuergerVerwaltung&, CStadtHandle) override { calls.push_back("citizens town"); }
    void CitizensPopulate(CBuergerVerwaltung&, int detail) override
    {
        calls.push_back("populate " + std::to_string(detail));
    }
    void CitizensSpawnTick(CBuergerVerwaltung&, int detail) override
    {
        calls.push_back("spawn " + std::to_string(detail));
    }
    void CitizensSpawnBirds(CBuergerVerwaltung&) override { calls.push_back("birds"); }
    void CitizensResetCounts(CBuergerVerwaltung&) override { calls.push_back("reset counts"); }
    bool RainActive(CTownRain&) override { return rain; }
    void RainFadeIn(CTownRain&) override
    {
        calls.push_back("rain in");
        rain = true;
    }
    void RainFadeOut(CTownRain&) override
    {
        calls.push_back("rain out");
        rain = false;
    }
    void SceneLoadTemplates() override { calls.push_back("templates"); }
    void SceneReleaseTemplates() override { calls.push_back("release templates"); }
    void PlaceTree(int c, int r, int v) override
    {
        calls.push_back("tree " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(v));
    }
    void PlaceCannonTower(int c, int r) override
    {
        calls.push_back("tower " + std::to_string(c) + "," + std::to_string(r));
    }
    void RemoveCannonTower(int c, int r) override
    {
        calls.push_back("tower gone " + std::to_string(c) + "," + std::to_string(r));
    }
    void EffectsAddSmoke(float, float, float height, std::uint32_t start, std::uint32_t end) override
    {
        // The two colours take 8 digits each and %g prints at most 6 significant digits, so the
        // text stays well under 64 characters. A height of 2.5 reads as 2.5 and one of 40 as 40;
        // the position is left out.
        char b[64];
        std::snprintf(b, sizeof b, "smoke %g %08X %08X", height, start, end);
        calls.push_back(b);
    }
    void EffectsAddBurst(float, float) override { calls.push_back("burst"); }
    void TownMapSecond() override { calls.push_back("map second"); }
    void TownMapRedraw() override { calls.push_back("map redraw"); }
    void PlaceRemarkBubble(int x, int y) override
    {
        calls.push_back("bubble " + std::to_string(x) + "," + std::to_string(y));
    }
    void HideRemarkBubble() override { calls.push_back("bubble hidden"); }
    void RegisterEffectAnchors(int c, int r, CTownObjectGfx*) override
    {
        calls.push_back("anchors " + std::to_string(c) + "," + std::to_string(r));
    }
    // Compares whole entries, arguments included: asking for "tree" finds none of the entries
    // written as "tree 3,4 0".
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // The swap empties the record, so the next Take returns just the calls made since this one.
    // The rain state is kept.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};
