/*
 * These tests drive the town view from its object lists to the drawn frame and the mouse, and
 * judge it by the calls the harness records from the renderer, by the signals it emits and by its
 * public state. The fixture writes a small archive of object files and textures, mounts it and
 * founds one town. A test then loads a view, binds the town with SetTown, places objects, and
 * draws or sends mouse events. Taking the harness's calls empties its record, so a test discards
 * old calls right before the step it measures. Files written later need another Mount, and ground
 * files must exist before SetTown binds the town.
 */
#include "townview/CLightningView.h"
#include "townview/CTownRain.h"
#include "townview/LetWriter.h"

#include "game/Frontend2D/Drawables/ScriptedCharacter.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"
#include "Src/VelLibEngine.h"
#include "support/PngWriter.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// clearColumns must not exceed w, since the index y * w + x would run on into the next row. The
// house texture of 68 x 60 with 17 clear columns is opaque from column 17 to 67.
std::string Png(int w, int h, std::uint32_t argb, int clearColumns = 0)
{
    std::vector<std::uint32_t> px(std::size_t(w) * h, argb);
    // The left columns transparent: a hole the picking must see through.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < clearColumns; ++x)
            px[std::size_t(y) * w + x] = 0;
    const auto bytes = NFixture::WritePng(w, h, px);
    return std::string(bytes.begin(), bytes.end());
}

std::string Let(std::uint16_t id, std::uint32_t code, std::vector<std::uint32_t> values, std::uint32_t a,
                std::uint32_t b, std::uint32_t height, const std::string& texture, std::vector<SLetBlock> blocks = {})
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    // The box comes from the footprint and never from the texture, so the two may differ. The
    // picking test relies on this for code 59, a 68 x 60 box over a 10 x 10 texture.
    f.image = {0, 0, 17 * (a + b), height};
    f.footprintA = a;
    f.footprintB = b;
    f.classValues = std::move(values);
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, height});
    f.texture = texture;
    f.blocks = std::move(blocks);
    return WriteLetFile(f);
}

// Packs surface records of 8 bytes: column, row, two zeros, then variant and code with the low
// byte first. {10, 20, 0, 63} becomes 0A 14 00 00 00 00 3F 00. The append names its length because
// most records contain zero bytes, at which a plain C string would end.
std::string Records(const std::vector<std::array<int, 4>>& records)
{
    std::string out;
    for (const auto& [column, row, variant, code] : records) {
        const char r[8] = {static_cast<char>(column),
                           static_cast<char>(row),
                           0,
                           0,
                           static_cast<char>(variant & 0xff),
                           static_cast<char>(variant >> 8),
                           static_cast<char>(code & 0xff),
                           static_cast<char>(code >> 8)};
        out.append(r, 8);
    }
    return out;
}

// The scene, effects and symbol calls of a frame, written into the renderer's own sequence.
struct FrameHooks : ITownViewHooks {
    // Both pointers are null until the fixture's Hook sets them, and Mark follows them unchecked,
    // so a view gets these hooks through Hook.
    NTestSupport::CVelHarness* h = nullptr;
    std::vector<std::string>* seq = nullptr;
    // Moves the renderer calls made so far into the sequence before adding the hook's own entry.
    // Without that step the hooks would be listed apart from the drawing, and their place within
    // the frame would be lost.
    void Mark(const std::string& what)
    {
        for (const std::string& c : h->TakeCalls())
            seq->push_back(c);
        seq->push_back("hook " + what);
    }
    void SceneUpdate(int, int, float) override { Mark("update"); }
    void SceneDrawCoast(float) override { Mark("coast"); }
    void SceneDrawShips(float) override { Mark("ships"); }
    void SceneSetupRenderState() override { Mark("models"); }
    void EffectsUpdateAndDraw(float) override { Mark("effects"); }
    void DrawTownSymbols() override { Mark("symbols"); }
};

struct TownViewFrame : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"townviewframe"};
    CStadt* town = nullptr;
    std::string stem;

    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        archive.Write("let/tex/house.png", Png(68, 60, 0xFF906030, 17));
        archive.Write("let/tex/small.png", Png(10, 10, 0xFF906030));
        archive.Write("let/tex/shadow.png", Png(40, 20, 0x80000000));
        archive.Write("let/tex/tree.png", Png(34, 70, 0xFF307030));
        // Lists: a tree of the nature list, a church of England's, a house; two more trees and
        // a square under list names; everything else of the lists is missing.
        archive.Write("let/baum_s01.let", Let(1, 5, {0}, 1, 1, 70, "let/tex/tree.png"));
        archive.Write("let/baum_s02.let", Let(2, 5, {1}, 1, 1, 70, "let/tex/tree.png"));
        archive.Write("let/kirche_england.let", Let(3, 30, {1}, 2, 2, 60, "let/tex/house.png",
                                                    {{0, {}, -5, 40, {{0, 0, 40, 20}}, "let/tex/shadow.png"}}));
        archive.Write("let/wohnhaus_stufe01_england_a.let", Let(4, 63, {0}, 2, 2, 60, "let/tex/house.png"));
        archive.Write("let/platz1_stufe01.let", Let(5, 26, {0}, 2, 2, 30, "let/tex/house.png"));
        archive.Write("let/stadttor_ns_01.let", Let(6, 45, {0, 0, 0}, 2, 1, 60, "let/tex/house.png"));
        archive.Write("let/schule.let", Let(8, 59, {}, 2, 2, 60, "let/tex/small.png"));
        // The animated object of the set: its block holds two frames of 10 x 10 from the small
        // texture, which the animation test tells from the building by the texture name.
        archive.Write("let/kneipe.let",
                      Let(7, 33, {}, 2, 2, 60, "let/tex/house.png",
                          {{3, {100, 0}, 10, 5, {{0, 0, 10, 10}, {0, 0, 10, 10}}, "let/tex/small.png"}}));
        ASSERT_TRUE(archive.Mount());
        town = g_Towns.Get(g_Towns.Alloc());
        town->AddToNation(1);
        town->InitLayout(0, false);
        // The ground files are named after the town's layout, so the stem can be read only once
        // InitLayout has run.
        stem = NTownData::GetTownName(town->GetLayoutIndex());
    }
    void TearDown() override { NSimFixtures::Reset(); }

    // The view's scene, effects and symbol calls written into seq, among the renderer's own.
    void Hook(CLightningView& view)
    {
        hooks.h = &h;
        hooks.seq = &seq;
        view.SetHooks(&hooks);
    }
    std::vector<std::string> seq;
    FrameHooks hooks;

    // Writes the files of the five ground layers, 256 x 256 for the town and 64 x 64 for its
    // ground type. Without streets only the town's own layer 4 is missing; its ground texture is
    // still written. The final Mount makes the new files available, so call this before SetTown.
    void Ground(bool streets = true)
    {
        for (int layer = 0; layer < 5; ++layer) {
            if (layer == 4 && !streets)
                continue;
            archive.Write("towns/" + stem + "_" + std::to_string(layer) + "_0.aim", Png(256, 256, 0xFF5E8C3A));
        }
        const int g = CLightningView::GroundTypeOfTown(town->GetLayoutIndex());
        for (int layer = 0; layer < 5; ++layer)
            archive.Write("Images/Bodentexturen/Bodentextur_" + std::to_string(g) + "_" + std::to_string(layer) +
                              ".aim",
                          Png(64, 64, 0xFF808080));
        ASSERT_TRUE(archive.Mount());
    }

    // The view with the lists loaded; no town bound.
    void Load(CLightningView& view)
    {
        // Unlike the object files of a single test, the lists name hundreds of files the archive
        // lacks, so nothing is asserted here.
        view.SetDisplay(800, 600);
        view.LoadAll();
    }
};

}  // namespace

TEST(TownViewLists, TheListsNameTheirFilesInOrder)
{
    const struct {
        int list;
        std::size_t count;
        const char* first;
        const char* last;
    } objects[] = {{0, 84, "let/baum_s01.let", "let/wegweiser02.let"},
                   {1, 81, "let/scheiterhaufen.let", "let/ministrasse_24.let"},
                   {2, 97, "let/Baumwolle_Stufe01.let", "let/zuckerrohr_feld_e.let"},
                   {3, 26, "let/Spielerpalast_0.let", "let/hafendock_sw_spanien.let"},
                   {4, 52, "let/kleine_stadtmauer_0_england.let", "let/stadttor_ow_03.let"},
                   {5, 19, "let/gouverneur_england.let", "let/wohnhaus_stufe05_england_d.let"},
                   {8, 19, "let/gouverneur_spanien.let", "let/wohnhaus_stufe05_spanien_d.let"}};
    // The lists in the table above add up to 378, so 38 of the 416 files belong to lists checked
    // by this total alone.
    std::size_t all = 0;
    for (int list = 0; list < CLightningView::OBJECT_LISTS; ++list)
        all += CLightningView::ObjectList(list).size();
    EXPECT_EQ(all, 416u);
    for (const auto& c : objects) {
        const auto& l = CLightningView::ObjectList(c.list);
        // Stops the test on a wrong size before front and back are read, which would be undefined
        // on an empty list.
        ASSERT_EQ(l.size(), c.count) << c.list;
        EXPECT_EQ(l.front(), c.first);
        EXPECT_EQ(l.back(), c.last);
    }
    // The order inside a list is not alphabetical: abseilerei stands at 37, behind baum_s01 at 0.
    // First, last and size alone would not notice two inner entries changing places, so a few
    // inner positions are pinned too.
    const auto& nature = CLightningView::ObjectList(0);
    EXPECT_EQ(nature[13], "let/Bananenpalme_Busch01.let");
    EXPECT_EQ(nature[37], "let/abseilerei.let");
    EXPECT_EQ(nature[38], "let/anker01.let");
    const auto& production = CLightningView::ObjectList(2);
    EXPECT_EQ(production[8], "let/Fleisch.let");
    EXPECT_EQ(production[46], "let/Baumwolle_feld_a.let");
    const auto& walls = CLightningView::ObjectList(4);
    EXPECT_EQ(walls[42], "let/kleines_stadttor_ns_england_geschlossen.let");
    EXPECT_EQ(walls[46], "let/stadttor_ns_02_zu.let");
    EXPECT_TRUE(CLightningView::ObjectList(9).empty());
    const struct {
        int list;
        std::size_t count;
        const char* first;
        const char* last;
    } creatures[] = {{0, 22, "lcr/arbeiter1_mit.lcr", "lcr/matrose_dicht.lcr"},
                     {1, 30, "lcr/moewe.lcr", "lcr/schwerttraeger_f_soldat.lcr"},
                     {2, 8, "lcr/musketenschuetze_england.lcr", "lcr/saebeltraeger_spanien.lcr"}};
    for (const auto& c : creatures) {
        const auto& l = CLightningView::CreatureFileList(c.list);
        ASSERT_EQ(l.size(), c.count) << c.list;
        EXPECT_EQ(l.front(), c.first);
        EXPECT_EQ(l.back(), c.last);
    }
}

TEST(TownViewLists, TheGroundTypeOfEachPlace)
{
    // Mostly pairs on both sides of a change: 12 gives 0 and 13 gives 2, 17 gives 0 and 18 gives
    // 1. Indices outside the known places, such as -1 and 255, fall back to 0.
    const std::map<int, int> cases = {{-1, 0}, {0, 0},  {12, 0}, {13, 2}, {14, 2}, {15, 0}, {17, 0}, {18, 1},
                                      {44, 1}, {45, 2}, {46, 1}, {47, 1}, {48, 2}, {59, 2}, {60, 0}, {64, 0},
                                      {65, 2}, {66, 0}, {67, 0}, {68, 1}, {71, 1}, {72, 2}, {75, 2}, {76, 0},
                                      {77, 1}, {78, 2}, {79, 2}, {80, 0}, {90, 2}, {91, 2}, {92, 0}, {255, 0}};
    for (const auto& [index, ground] : cases)
        EXPECT_EQ(CLightningView::GroundTypeOfTown(index), ground) << index;
}

TEST_F(TownViewFrame, TheListsLoadWhatTheArchiveHoldsAndTheSurfaceFilePlacesTheTown)
{
    CLightningView view;
    Load(view);
    EXPECT_EQ(view.StaticCount(), 8u) << "missing list files are passed over";
    EXPECT_EQ(view.TypeList(5).size(), 2u);
    // Trees T1, T2, T3 and a church: at detail 0 every second tree is left out.
    archive.Write("towns/testtown_SurfaceObjects.dat",
                  Records({{10, 20, 0, 5}, {12, 20, 1, 5}, {14, 20, 0, 63}, {16, 20, 1, 5}}));
    ASSERT_TRUE(archive.Mount());
    for (const int detail : {0, 1, 2}) {
        // Loading adds to what is already placed, so each round starts from an empty town. The
        // detail must be set before the load, because the trees are thinned out while the records
        // are read.
        view.ClearTown();
        view.m_townDetail = detail;
        ASSERT_TRUE(view.LoadSurfaceObjectsFrom("towns/testtown_SurfaceObjects.dat"));
        std::vector<std::pair<int, int>> placed;
        for (const SPlacedNode& n : view.Nodes())
            placed.push_back({n.column, n.typeCode});
        std::vector<std::pair<int, int>> expected = {{10, 5}, {12, 5}, {14, 63}, {16, 5}};
        // Only trees are counted: the one at 12 is the second and goes, the house at 14 does not
        // count, and the one at 16 is the third and stays. Had the house counted, 16 would be the
        // fourth object and missing.
        if (detail == 0)
            expected = {{10, 5}, {14, 63}, {16, 5}};
        EXPECT_EQ(placed, expected) << detail;
        EXPECT_FALSE(view.IsSequential());
    }
    // The end of the records: a first byte of 255, a column of 255 later, fewer than 8 bytes
    // left; columns 128-254 and rows past 225 place nothing.
    const struct {
        // A skipped record does not end the reading: after columns 128 and 254 the record at 127
        // is still placed, and after row 226 the one at 225. Column 255 does end it, so the record
        // at column 30 is not reached.
        std::string bytes;
        std::size_t placed;
    } ends[] = {{std::string(1, '\xff'), 0},
                {"", 0},
                {Records({{10, 20, 0, 63}}) + std::string(7, '\0'), 1},
                {Records({{10, 20, 0, 63}, {255, 0, 0, 63}, {30, 20, 0, 63}}), 1},
                {Records({{128, 20, 0, 63}, {254, 20, 0, 63}, {127, 20, 0, 63}}), 1},
                {Records({{10, 226, 0, 63}, {10, 225, 0, 63}}), 1}};
    for (const auto& e : ends) {
        view.ClearTown();
        archive.Write("towns/ends_SurfaceObjects.dat", e.bytes);
        ASSERT_TRUE(archive.Mount());
        EXPECT_TRUE(view.LoadSurfaceObjectsFrom("towns/ends_SurfaceObjects.dat"));
        EXPECT_EQ(view.Nodes().size(), e.placed) << e.bytes.size();
    }
    // A missing file is reported as false, whereas the empty file above loads successfully and
    // places nothing.
    EXPECT_FALSE(view.LoadSurfaceObjectsFrom("towns/missing_SurfaceObjects.dat"));
}

TEST_F(TownViewFrame, TheGroundLayersFollowDetailAndBattle)
{
    Ground(false);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    const std::string base = "towns\\" + stem + "_";
    // Loaded ground textures carry a backslash after the folder, though the archive was written
    // with a slash, hence the spelling of base. A layer without a texture reads as "-".
    auto name = [&](int layer) {
        NVantorra::IResrcTexture* t = view.GroundLayer(layer);
        return t != nullptr ? std::string(t->Name()) : std::string("-");
    };
    EXPECT_EQ(name(2), base + "2_0.aim");
    // Without its file the street layer is an empty, clear 256 x 256 layer.
    NVantorra::IResrcTexture* streets = view.GroundLayer(4);
    ASSERT_NE(streets, nullptr);
    ASSERT_EQ(streets->Width(), 256);
    EXPECT_EQ(std::count_if(streets->Pixels(), streets->Pixels() + 256 * 256, [](std::uint32_t p) { return p >> 24; }),
              0);
    // Changing the detail alone does not exchange the textures; the swap of layer 2 for file 1
    // happens in LoadGroundTextures.
    view.m_townDetail = 0;
    view.LoadGroundTextures();
    EXPECT_EQ(name(2), base + "1_0.aim") << "the lowest detail shows layer 1 in place of 2";
    // The layers drawn per detail; never the streets in the harbour battle.
    const struct {
        int detail;
        bool harbour;
        std::vector<int> layers;
    } cases[] = {{0, false, {0, 2}}, {1, false, {0, 1, 2, 4}}, {2, false, {0, 1, 2, 3, 4}}, {2, true, {0, 1, 2, 3}}};
    // Back to the textures of the highest detail. The loop below then changes just the detail and
    // the battle flag, without reloading, so it measures which layers Draw picks.
    view.m_townDetail = 2;
    view.LoadGroundTextures();
    view.Show(true);
    for (const auto& c : cases) {
        view.m_townDetail = c.detail;
        view.m_harbourBattle = c.harbour;
        h.TakeCalls();
        view.Draw(nullptr);
        std::vector<int> drawn;
        for (const std::string& call : h.TakeCalls())
            if (call.rfind("DrawGroundQuads", 0) == 0) {
                // The layer is read from the ground texture's name in stage1: in
                // Bodentextur_0_2.aim the fifth character from the end is the 2 before the ending.
                // This holds for layer numbers of one digit.
                const std::size_t at = call.find("stage1=");
                const std::string detail = call.substr(at, call.find(' ', at) - at);
                drawn.push_back(detail[detail.size() - 5] - '0');
            }
        EXPECT_EQ(drawn, c.layers) << c.detail << " " << c.harbour;
    }
    view.m_harbourBattle = false;
    // No shadows at detail 0.
    ASSERT_TRUE(view.PlaceObject(40, 100, 30, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(40, 100, x, y);
    view.CentreOn(x, y);
    for (const int detail : {0, 1}) {
        view.m_townDetail = detail;
        h.TakeCalls();
        view.Draw(nullptr);
        int shadows = 0;
        for (const std::string& call : h.TakeCalls())
            shadows += call.find("tex=let/tex/shadow.png") != std::string::npos ? 1 : 0;
        // The expected number of shadow draws equals the detail itself: none at 0, and one at 1
        // for the single church in view.
        EXPECT_EQ(shadows, detail) << detail;
    }
}

TEST_F(TownViewFrame, OneFrameDrawsItsPassesInOrder)
{
    Ground();
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    Hook(view);
    ASSERT_TRUE(view.PlaceObject(40, 100, 26, 0, 0));
    ASSERT_TRUE(view.PlaceObject(44, 100, 30, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(42, 100, x, y);
    view.CentreOn(x, y);
    view.Rain().StartFadeIn();
    // Two seconds in one frame bring the rain to 0.4 of its strength, and 0.4 * 140 is about 56,
    // above the 40 from which streaks appear. A shorter frame, say 1.4, would draw the veil alone
    // and the streak step below would fail.
    view.m_frameTime = 2.0f;
    view.Show(true);
    h.TakeCalls();
    view.Draw(nullptr);
    // Calls made after the last hook are still with the harness; without this the closing EndBatch
    // would be missing from the sequence.
    for (const std::string& c : h.TakeCalls())
        seq.push_back(c);
    // Each pass by the first call that shows it.
    auto at = [&](const std::string& prefix, std::size_t from = 0) {
        for (std::size_t i = from; i < seq.size(); ++i)
            if (seq[i].rfind(prefix, 0) == 0 || seq[i].find(prefix) != std::string::npos)
                return static_cast<long>(i);
        return -1L;
    };
    const std::vector<std::string> order = {
        "SetBlendMode 8",       "hook update",  "DrawGroundQuads",
        "BlitScaled",  // the square, flat
        "hook coast",           "Clear 2",      "tex=let/tex/shadow.png", "Clear 2", "hook ships", "SetBlendMode 0",
        "DrawSpriteDepth",  // the church's slices
        "hook models",          "hook effects",
        "FillRect 0 0 800 600",  // the rain's veil
        "DrawIndexedTriangles",  // its streaks
        "hook symbols",         "EndBatch"};
    // Each step is searched for behind the one found before, so other calls may lie between, and
    // the two "Clear 2" steps need two separate calls. A step that is not found fails but leaves
    // last where it is, so the remaining steps are still checked.
    long last = -1;
    for (const std::string& step : order) {
        const long i = at(step, static_cast<std::size_t>(last + 1));
        EXPECT_GT(i, last) << step << " after " << (last >= 0 ? seq[std::size_t(last)] : "");
        if (i > last)
            last = i;
    }
    // The church's slices and the square in their passes.
    EXPECT_NE(at("tex=let/tex/house.png"), -1);
    view.SetHooks(nullptr);
    // A hidden view draws nothing and picks nothing.
    view.Show(false);
    // The hover is set by hand to a real node, so that a hidden Draw which picked again or cleared
    // it would show.
    view.m_hover = view.NodeAt(44, 100);
    h.TakeCalls();
    view.Draw(nullptr);
    EXPECT_TRUE(h.TakeCalls().empty());
    EXPECT_EQ(view.m_hover, view.NodeAt(44, 100));
}

TEST_F(TownViewFrame, AnOfferMarkerFollowsTheCharactersOfItsPlaceInTheTownShown)
{
    Ground();
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    for (std::uint32_t place : {CNPC::PLACE_PALACE, CNPC::PLACE_MARKET, CNPC::PLACE_TAVERN})
        EXPECT_FALSE(view.OfferMarker(place)) << place;
    NScriptedCharacter::CScriptedNPC* guest = NScriptedCharacter::Make();
    guest->SetPlaceKind(CNPC::PLACE_TAVERN);
    ASSERT_TRUE(guest->SetTown(town->GetHandle()));
    guest->offer = true;
    // Another town's news changes nothing; the character's own shows the tavern's marker.
    CNPC::OfferChangedSignal().emit(CStadtHandle(), CNPC::PLACE_TAVERN);
    EXPECT_FALSE(view.OfferMarker(CNPC::PLACE_TAVERN));
    guest->EmitOfferChanged();
    EXPECT_TRUE(view.OfferMarker(CNPC::PLACE_TAVERN));
    EXPECT_FALSE(view.OfferMarker(CNPC::PLACE_MARKET)) << "a tavern guest is no market trader";
    // The offer taken: the marker goes when the character tells of it.
    guest->offer = false;
    guest->EmitOfferChanged();
    EXPECT_FALSE(view.OfferMarker(CNPC::PLACE_TAVERN));
    // Entering the town again reads the characters anew; a destroyed one takes its marker along.
    guest->offer = true;
    // The offer was set again without a signal, so the marker can come back only through SetTown
    // reading the characters.
    view.SetTown(town->GetHandle());
    EXPECT_TRUE(view.OfferMarker(CNPC::PLACE_TAVERN));
    guest->Destroy();
    EXPECT_FALSE(view.OfferMarker(CNPC::PLACE_TAVERN));
}

TEST_F(TownViewFrame, AnAnimatedBuildingDrawsItsCurrentFrameOverItself)
{
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    ASSERT_TRUE(view.PlaceObject(40, 100, 33, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(40, 100, x, y);
    view.CentreOn(x, y);
    // The variable holds the object of code 33 placed above, the one with the animation block. The
    // cast gives null for an object of another class, which the next check catches before any use.
    auto* church = dynamic_cast<CTownBuilding*>(view.At(view.NodeAt(40, 100)->slot));
    ASSERT_NE(church, nullptr);
    ASSERT_EQ(church->Animations().size(), 2u);
    EXPECT_EQ(church->Animations()[0], nullptr) << "group 0 holds no sequence";
    ASSERT_NE(church->Animations()[1], nullptr);
    // Keeps the depth sprites drawn from the small texture and drops the rest, the building's own
    // slices included. It empties the harness's record, so each call counts what was drawn since
    // the one before.
    auto frames = [&] {
        std::vector<std::string> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("DrawSpriteDepth", 0) == 0 && c.find("small.png") != std::string::npos)
                out.push_back(c.substr(0, c.find(" tex=")));
        return out;
    };
    view.m_townDetail = 2;
    h.TakeCalls();
    church->DrawAnimations(40, 100, true);
    EXPECT_TRUE(frames().empty()) << "hidden until its first step";
    view.TickObjects();
    church->DrawAnimations(40, 100, true);
    EXPECT_EQ(frames().size(), 1u);
    // At the lowest detail no animation is drawn.
    view.m_townDetail = 0;
    church->DrawAnimations(40, 100, true);
    EXPECT_TRUE(frames().empty());
    // Under construction it neither steps nor draws (it has no construction image, so it draws).
    view.m_townDetail = 2;
    church->SetBuildProgress(10, 100, 0, 0, 0);
    // Read after the building work has begun, so the comparison covers exactly the one tick that
    // follows.
    const int frame = church->Animations()[1]->Frame();
    view.TickObjects();
    EXPECT_EQ(church->Animations()[1]->Frame(), frame);
}

TEST_F(TownViewFrame, TheRainFadesInAndOutInFiveSeconds)
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    // Emptying the record on each use makes every count belong to the draws since the last one.
    // The count is int(140 * intensity) - 40, with nothing drawn at 0 or below, and the intensity
    // moves by a fifth per second.
    auto streaks = [&] {
        int n = 0;
        for (const std::string& c : h.TakeCalls())
            n += c.rfind("DrawIndexedTriangles", 0) == 0 ? 1 : 0;
        return n;
    };
    CTownRain rain;
    h.TakeCalls();
    rain.Draw(r, 1, 800, 600);
    EXPECT_TRUE(h.TakeCalls().empty()) << "idle: nothing";
    rain.StartFadeIn();
    // 1.4 s: intensity 0.28, int(39.2) <= 40: the veil only.
    rain.Draw(r, 1.4f, 800, 600);
    EXPECT_EQ(streaks(), 0);
    rain.Draw(r, 0.2f, 800, 600);  // 0.32: int(44.8) - 40 = 4
    EXPECT_EQ(streaks(), 4);
    // In total 4.9 s: 0.98 * 140 is 137.2, cut to 137, less 40 is 97. The next 0.2 s pass the five
    // seconds, and the intensity stops at 1, giving 140 - 40 = 100.
    rain.Draw(r, 3.3f, 800, 600);  // 0.98
    EXPECT_EQ(rain.State(), CTownRain::FADING_IN);
    EXPECT_EQ(streaks(), 97);
    rain.Draw(r, 0.2f, 800, 600);
    EXPECT_EQ(rain.State(), CTownRain::FULL);
    EXPECT_EQ(rain.Intensity(), 1.0f);
    EXPECT_EQ(streaks(), 100);
    rain.StartFadeOut();
    // After 4.9 s of fading out 0.02 is left, so the rain still counts as active although it is
    // too weak for a streak.
    rain.Draw(r, 4.9f, 800, 600);
    EXPECT_TRUE(rain.IsActive());
    h.TakeCalls();
    rain.Draw(r, 0.2f, 800, 600);
    EXPECT_FALSE(rain.IsActive());
    EXPECT_TRUE(h.TakeCalls().empty()) << "the frame it ends draws nothing";
    // A display without size draws the veil and no streak.
    rain.StartFadeIn();
    rain.Draw(r, 10, 0, 0);
    EXPECT_EQ(streaks(), 0);
    rain.Reset();
}

namespace {

// The screen point of a cell's centre, and a cell of the town's house map of a kind.
NVelLib::CPoint PointOf(const CLightningView& view, int column, int row)
{
    float x = 0, y = 0;
    CLightningView::TileToWorld(column, row, x, y);
    // Subtracting the visible corner and multiplying by the inverse zoom turns map units into
    // pixels: at zoom 2 the factor is 0.5, so 100 units become 50 pixels. The point lies 11 units
    // above what TileToWorld returns. The cut to whole pixels can land in a neighbouring cell,
    // which is why Aim and FindCell map the point back.
    return NVelLib::CPoint(static_cast<int>((x - view.m_visLeft) * view.m_inverseZoom),
                           static_cast<int>((y - 11 - view.m_visTop) * view.m_inverseZoom));
}

// Centres the view on the cell; true when its point maps back onto it.
bool Aim(CLightningView& view, int column, int row, NVelLib::CPoint& point)
{
    float x = 0, y = 0;
    CLightningView::TileToWorld(column, row, x, y);
    view.CentreOn(x, y);
    // Taken after CentreOn, since the point depends on the visible corner that CentreOn moves. It
    // is written even when the function returns false.
    point = PointOf(view, column, row);
    int c = 0, r = 0;
    view.PixelToTile(static_cast<float>(point.x), static_cast<float>(point.y), c, r);
    return c == column && r == row;
}

// A patch of water in the town's house map, away from its buildings.
void Flood(CStadt& town)
{
    // The patch of 10 x 20 cells lies inside the range FindCell searches, columns 10 to 117 and
    // rows 10 to 215. Moved outside it, the search for water could come back empty.
    for (int c = 100; c < 110; ++c)
        for (int r = 190; r < 210; ++r)
            town.GetHouseMap().SetCell(CHouseMap::Index(c, r), CHouseMap::WATER);
}

// Finds the first cell of the wanted kind that holds no object and whose pixel maps back onto it.
// It needs a bound town, because it reads the house map through the view. The view is left centred
// on the cell found, so callers work out the point with PointOf afterwards. Without a match column
// and row keep their values.
bool FindCell(const CLightningView& view, bool water, int& column, int& row)
{
    const CHouseMap* map = view.m_base.m_houseMap;
    for (int c = 10; c < 118; ++c)
        for (int r = 10; r < 216; ++r) {
            const bool w = map->GetKindAt(c, r) == CHouseMap::WATER;
            if (w == water && view.NodeAt(c, r) == nullptr) {
                int pc = 0, pr = 0;
                float x = 0, y = 0;
                CLightningView::TileToWorld(c, r, x, y);
                // The search moves the view despite the const reference; that is allowed because
                // the callers' views are not const objects themselves.
                CLightningView& v = const_cast<CLightningView&>(view);
                v.CentreOn(x, y);
                const NVelLib::CPoint p = PointOf(view, c, r);
                view.PixelToTile(static_cast<float>(p.x), static_cast<float>(p.y), pc, pr);
                if (pc == c && pr == r && view.NodeAt(c, r) == nullptr) {
                    column = c;
                    row = r;
                    return true;
                }
            }
        }
    return false;
}

}  // namespace

TEST_F(TownViewFrame, ALeftPressReachesTheHouseTheWaterOrTheGround)
{
    ASSERT_NE(town->CreateBuilding(CHaendlerHandle(), NBuildings::TYPE_TAVERN, false), 0u);
    Flood(*town);
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    view.Show(true);
    // All four signals write into one list, so the test checks the order between them and not just
    // that each was heard.
    std::vector<std::string> heard;
    auto c1 = HouseClickedSignal.connect(
        [&](std::uint32_t kind, CGebaeudeHandle) { heard.push_back("house " + std::to_string(kind)); });
    auto c2 = view.m_sigWaterClick.connect(
        [&](NVelLib::CPoint, std::int32_t b) { heard.push_back("water " + std::to_string(b)); });
    auto c3 = view.m_sigGroundPress.connect([&](std::int32_t b) { heard.push_back("ground " + std::to_string(b)); });
    auto c4 = view.m_sigClick.connect(
        [&](NVelLib::CPoint, std::uint8_t f) { heard.push_back("click " + std::to_string(f)); });
    const SPlacedNode* tavern = nullptr;
    for (const SPlacedNode& n : view.Nodes())
        if (n.typeCode == 33)
            tavern = &n;
    ASSERT_NE(tavern, nullptr);
    float x = 0, y = 0;
    CLightningView::TileToWorld(tavern->column, tavern->row, x, y);
    view.CentreOn(x, y);
    // Over the tavern's opaque right half.
    const NVelLib::CPoint onHouse(static_cast<int>(x - view.m_visLeft + 10), static_cast<int>(y - view.m_visTop - 30));
    // The second argument is the mouse event: 255 moves, 0 and 1 press and release the left
    // button, 2 and 3 the right one.
    view.OnMouse(onHouse, 255);
    EXPECT_TRUE(view.PickAt(static_cast<float>(onHouse.x), static_cast<float>(onHouse.y), 1) == false);
    EXPECT_EQ(view.m_hover, tavern) << "hovered";
    EXPECT_TRUE(heard.empty()) << "hovering clicks nothing";
    view.OnMouse(onHouse, 0);
    view.OnMouse(onHouse, 1);
    int column = 0, row = 0;
    ASSERT_TRUE(FindCell(view, true, column, row));
    view.OnMouse(PointOf(view, column, row), 0);
    view.OnMouse(PointOf(view, column, row), 1);
    view.OnMouse(PointOf(view, column, row), 2);
    view.OnMouse(PointOf(view, column, row), 3);
    ASSERT_TRUE(FindCell(view, false, column, row));
    view.OnMouse(PointOf(view, column, row), 0);
    view.OnMouse(PointOf(view, column, row), 0);  // held: no second press
    view.OnMouse(PointOf(view, column, row), 1);
    view.SetModifiers(false, true);
    view.OnMouse(PointOf(view, column, row), 3);
    // The click value adds up: 2 for the right button plus 16 for the second modifier gives 18. In
    // the battle below the first modifier adds 8, so the left button gives 1 + 8 = 9 and the right
    // one 2 + 8 = 10.
    EXPECT_EQ(heard, (std::vector<std::string>{"house " + std::to_string(NBuildings::TYPE_TAVERN), "water 1", "water 2",
                                               "click 2", "ground 1", "click 18"}));
    // In the land battle neither water nor ground is reported.
    heard.clear();
    view.m_landBattle = true;
    view.SetModifiers(true, false);
    ASSERT_TRUE(FindCell(view, true, column, row));
    view.OnMouse(PointOf(view, column, row), 0);
    view.OnMouse(PointOf(view, column, row), 1);
    view.OnMouse(PointOf(view, column, row), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"click 9", "click 10"})) << "a drag under 2 pixels is a click";
    view.m_landBattle = false;
    // HouseClickedSignal outlives this test, and its receiver refers to the local list, so the
    // connection has to end before the list does.
    c1.disconnect();
    c2.disconnect();
    c3.disconnect();
    c4.disconnect();
}

// Covers the rule that OnMouse must not touch the view once it has emitted a press: the receiver,
// as when a click closes the view, may have deleted it by then.
TEST_F(TownViewFrame, AReceiverMayDeleteTheViewWhileItHears)
{
    Flood(*town);
    auto* view = new CLightningView;
    Load(*view);
    view->SetTown(town->GetHandle());
    int column = 0, row = 0;
    for (const bool water : {true, false}) {
        ASSERT_TRUE(FindCell(*view, water, column, row));
        const NVelLib::CPoint p = PointOf(*view, column, row);
        bool gone = false;
        // The receivers capture the pointer by reference because each round puts a new view into
        // it. Both are connected each time, but the kind of cell pressed decides which one fires,
        // so the view is deleted once.
        view->m_sigWaterClick.connect([&](NVelLib::CPoint, std::int32_t) {
            delete view;
            gone = true;
        });
        view->m_sigGroundPress.connect([&](std::int32_t) {
            delete view;
            gone = true;
        });
        view->OnMouse(p, 0);
        ASSERT_TRUE(gone) << water;
        view = new CLightningView;
        Load(*view);
        view->SetTown(town->GetHandle());
    }
    delete view;
}

TEST_F(TownViewFrame, PickingSeesThroughClearTexelsAndTakesTheNearestObject)
{
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    // Removes what SetTown placed, so that nothing but the two houses can be hit.
    view.ClearTown();
    // Two houses whose images overlap: the lower row lies in front.
    ASSERT_TRUE(view.PlaceObject(40, 100, 63, 0, 0));
    ASSERT_TRUE(view.PlaceObject(40, 104, 63, 0, 0));
    const SPlacedNode* back = view.NodeAt(40, 100);
    const SPlacedNode* front = view.NodeAt(40, 104);
    ASSERT_TRUE(back && front);
    float x = 0, y = 0;
    CLightningView::TileToWorld(40, 100, x, y);
    view.CentreOn(x, y);
    auto hovered = [&](float dx, float dy) {
        view.PickAt(x - view.m_visLeft + dx, y - view.m_visTop + dy, 1);
        return view.m_hover;
    };
    EXPECT_EQ(hovered(10, -10), front) << "where both images are opaque, the front one";
    EXPECT_EQ(hovered(10, -45), back) << "above the front image only the back one";
    // The image's left 17 columns are clear: the click falls through to the cell under it.
    const SPlacedNode* under = hovered(-34 + 5, -45);
    int column = 0, row = 0;
    view.PixelToTile(x - view.m_visLeft - 29, y - view.m_visTop - 45, column, row);
    EXPECT_EQ(under, view.NodeAt(column, row));
    // An image box larger than its texture picks nothing past the texture (its cell still does).
    ASSERT_TRUE(view.PlaceObject(60, 100, 59, 0, 0));
    CLightningView::TileToWorld(60, 100, x, y);
    view.CentreOn(x, y);
    // The offset 20 is column 54 of the box, well past the 10 columns the texture has. The cell
    // under that point holds no object either, so the hover is empty.
    EXPECT_EQ(hovered(20, -50), nullptr);
}

TEST_F(TownViewFrame, ZoomLevelsChangeInHalfASecondOneAtATime)
{
    CLightningView view;
    view.SetDisplay(800, 600);
    view.m_frameTime = 0.25f;
    view.OnMouseWheel(-120);
    // A negative wheel step raises the level and shows more of the map: levels 0 to 3 stand for
    // the zooms 0.5, 1, 2 and 3. With frames of 0.25 s two updates complete a change, the first
    // one reaching halfway, 1.5.
    EXPECT_EQ(view.m_targetZoomLevel, 2);
    view.OnMouseWheel(-120);
    EXPECT_EQ(view.m_targetZoomLevel, 2) << "a second notch while the change runs";
    view.UpdateZoom();
    EXPECT_FLOAT_EQ(view.m_zoom, 1.5f);
    EXPECT_EQ(view.m_zoomLevel, 1);
    view.UpdateZoom();
    EXPECT_FLOAT_EQ(view.m_zoom, 2.0f);
    EXPECT_EQ(view.m_zoomLevel, 2);
    EXPECT_FLOAT_EQ(view.m_inverseZoom, 0.5f);
    view.OnMouseWheel(-120);
    EXPECT_EQ(view.m_targetZoomLevel, 2) << "level 3 only in the harbour battle";
    view.m_harbourBattle = true;
    // The view must read the value as signed 16 bits: 0xff88 is 65416, and 65416 - 65536 = -120.
    view.OnMouseWheel(0xff88);  // -120 as a 16-bit wheel value
    EXPECT_EQ(view.m_targetZoomLevel, 3);
    for (int i = 0; i < 2; ++i)
        view.UpdateZoom();
    EXPECT_FLOAT_EQ(view.m_zoom, 3.0f);
    view.m_harbourBattle = false;
    for (int level = 2; level >= 0; --level) {
        view.OnMouseWheel(120);
        // Two updates are enough for a level; the limit of 4 makes a zoom that does not move fail
        // the checks below instead of looping without end.
        for (int i = 0; i < 4 && view.m_zoomLevel != view.m_targetZoomLevel; ++i)
            view.UpdateZoom();
    }
    EXPECT_EQ(view.m_zoomLevel, 0);
    EXPECT_FLOAT_EQ(view.m_zoom, 0.5f);
    view.OnMouseWheel(120);
    EXPECT_EQ(view.m_targetZoomLevel, 0);
}

TEST_F(TownViewFrame, ScrollingKeepsTheViewOnTheMap)
{
    CLightningView view;
    view.SetDisplay(800, 600);
    // At zoom 1: half width 400, top margin 280, bottom margin 98.
    const struct {
        // Each limit is tried on the value and one unit beyond. With the half width of 400, the
        // centre's range of 432 to 3920 keeps the visible columns between 32 and 4320.
        float x, y, cx, cy;
    } cases[] = {{432, 1000, 432, 1000},   {431, 1000, 432, 1000},   {433, 1000, 433, 1000},
                 {3920, 1000, 3920, 1000}, {3921, 1000, 3920, 1000}, {2000, 280, 2000, 280},
                 {2000, 279, 2000, 280},   {2000, 2243, 2000, 2243}, {2000, 2244, 2000, 2243}};
    for (const auto& c : cases) {
        view.m_centreX = c.x;
        view.m_centreY = c.y;
        // A scroll by nothing still applies the limits, so a centre set by hand to 431 comes back
        // as 432.
        view.Scroll(0, 0);
        EXPECT_FLOAT_EQ(view.m_centreX, c.cx) << c.x;
        EXPECT_FLOAT_EQ(view.m_centreY, c.cy) << c.y;
    }
    view.m_centreX = 1000;
    view.Scroll(10, 0);
    EXPECT_FLOAT_EQ(view.m_centreX, 1010);
}

TEST_F(TownViewFrame, ThePlacementTintShowsBlockedCells)
{
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    view.StartBuildPlacement(63, 0, 0);
    ASSERT_TRUE(view.IsPlacingBuilding());
    // The town judges by its own building types, not by the view's codes, so 63 is translated
    // before CanPlaceAt is asked.
    const std::uint8_t type = NBuildings::GetTypeOfViewCode(63);
    int freeColumn = -1, freeRow = -1, blockedColumn = -1, blockedRow = -1;
    NVelLib::CPoint p;
    for (int c = 20; c < 100 && (freeColumn < 0 || blockedColumn < 0); ++c)
        for (int r = 20; r < 200; ++r) {
            if (!Aim(view, c, r, p))
                continue;
            // The town itself decides which cells are free or blocked, so the test holds for
            // whatever layout the town has and needs no fixed coordinates. Cells whose pixel maps
            // elsewhere were passed over, since the mouse could not point at them.
            const bool can = town->CanPlaceAt(type, c, r);
            if (can && freeColumn < 0) {
                freeColumn = c;
                freeRow = r;
            } else if (!can && blockedColumn < 0) {
                blockedColumn = c;
                blockedRow = r;
            }
        }
    ASSERT_GE(blockedColumn, 0);
    auto moveTo = [&](int c, int r) {
        ASSERT_TRUE(Aim(view, c, r, p));
        view.OnMouse(p, 255);
    };
    moveTo(blockedColumn, blockedRow);
    EXPECT_EQ(view.PlacementTint(), 0x80ff8080u);
    // A blocked cell has to exist, while a free one is tested only if the scan met one.
    if (freeColumn >= 0) {
        moveTo(freeColumn, freeRow);
        EXPECT_EQ(view.PlacementTint(), 0xb4ffffffu);
    }
    view.CancelBuildPlacement();
    EXPECT_FALSE(view.IsPlacingBuilding());
    EXPECT_FALSE(view.m_base.BuildMapValid());
}

// A tree's placement shows one ghost that follows the mouse over the cells, plants no tree
// before a click, and goes when the placement is cancelled; a tower's placement has its ghost too.
TEST_F(TownViewFrame, ATreeOrTowerPlacementMovesOneGhostThatGoesWithThePlacement)
{
    struct GhostHooks : ITownViewHooks {
        std::vector<std::string> calls;
        void PlaceTree(int, int, int) override { calls.push_back("tree"); }
        void PlaceCannonTower(int, int) override { calls.push_back("tower"); }
        void MovePlacementGhost(int code, int column, int row, int) override
        {
            calls.push_back("ghost " + std::to_string(code) + " at " + std::to_string(column) + "," +
                            std::to_string(row));
        }
        void HidePlacementGhost(int code) override { calls.push_back("hidden " + std::to_string(code)); }
    } hooks;
    // Declared after the hooks and so destroyed before them; the view never holds a pointer to
    // hooks that are gone.
    CLightningView view;
    view.SetHooks(&hooks);
    Load(view);
    view.SetTown(town->GetHandle());
    for (const int code : {5, 39}) {
        view.StartBuildPlacement(code, 0, 0);
        if (!view.IsPlacingBuilding())
            continue;  // no prototype of the kind in the test's objects
        // Cleared after the skip above, not before it: a kind without a prototype then leaves the
        // record of the previous kind in place, which the count of hidden ghosts at the end
        // depends on.
        hooks.calls.clear();
        NVelLib::CPoint p;
        for (const int column : {40, 41, 42}) {
            ASSERT_TRUE(Aim(view, column, 100, p));
            view.OnMouse(p, 255);
            view.DrawPlacementGhost();
        }
        const std::string prefix = "ghost " + std::to_string(code) + " at ";
        // The exact list also shows that no tree or tower was planted while the mouse moved, since
        // those calls would stand in the same record.
        EXPECT_EQ(hooks.calls, (std::vector<std::string>{prefix + "40,100", prefix + "41,100", prefix + "42,100"}))
            << code;
        view.CancelBuildPlacement();
        EXPECT_EQ(hooks.calls.back(), "hidden " + std::to_string(code));
    }
    EXPECT_NE(std::count_if(hooks.calls.begin(), hooks.calls.end(),
                            [](const std::string& c) { return c.rfind("hidden", 0) == 0; }),
              0)
        << "at least one of the two kinds was placed";
}

TEST_F(TownViewFrame, AClickedGateOfTheLandBattleFlashesFromFullBrightness)
{
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    view.ClearTown();
    ASSERT_TRUE(view.PlaceObject(40, 100, 45, 0, 0));
    // This gate is 6 cells away in both column and row. It flashes although the straight distance
    // is about 8.5, so the reach is measured along each axis separately.
    ASSERT_TRUE(view.PlaceObject(46, 106, 45, 0, 0));
    ASSERT_TRUE(view.PlaceObject(47, 100, 45, 0, 0));
    float x = 0, y = 0;
    CLightningView::TileToWorld(40, 100, x, y);
    view.CentreOn(x, y);
    view.m_landBattle = true;
    auto gate = [&](int c, int r) { return dynamic_cast<CCodedTownObject*>(view.At(view.NodeAt(c, r)->slot)); };
    ASSERT_NE(gate(40, 100), nullptr);
    // A click on the gate: no house click in the battle; the gates within 6 cells flash.
    EXPECT_FALSE(view.PickAt(x - view.m_visLeft + 5, y - view.m_visTop - 20, 0));
    EXPECT_EQ(gate(40, 100)->m_flashState, 2u);
    EXPECT_FLOAT_EQ(gate(40, 100)->m_flashTime, 0.3f);
    EXPECT_EQ(gate(46, 106)->m_flashState, 2u) << "6 cells away";
    EXPECT_EQ(gate(47, 100)->m_flashState, 0u) << "7 cells away";
    // The first pass counts the flash down; a bright overlay shows while it lasts.
    view.m_frameTime = 0.1f;
    h.TakeCalls();
    view.DrawTownObjects();
    bool bright = false;
    // The time is counted down before drawing: 0.3 - 0.1 = 0.2, times 3.333 and 255 is about 170,
    // or AA. A9 is accepted as well, because rounding may bring the product just under 170. Drawn
    // before the countdown, the overlay would be at full brightness.
    for (const std::string& c : h.TakeCalls())
        bright = bright || c == "SetConstantColor FFAAAAAA" || c == "SetConstantColor FFA9A9A9";
    EXPECT_TRUE(bright) << "int(0.2 * 3.333 * 255), about 170, in every channel";
    // Longer than the 0.2 s left, so the time passes zero within a single frame and the state has
    // to return to 0.
    view.m_frameTime = 0.25f;
    view.DrawTownObjects();
    EXPECT_EQ(gate(40, 100)->m_flashState, 0u);
    view.m_landBattle = false;
}

TEST_F(TownViewFrame, AWorldResetUnderTheViewLeavesItWithoutTheGoneTown)
{
    Ground();
    CLightningView view;
    Load(view);
    view.SetTown(town->GetHandle());
    Hook(view);
    // Gives the view at least one node of its own, so that the empty list after the reset means
    // something.
    ASSERT_TRUE(view.PlaceObject(40, 100, 26, 0, 0));
    view.Show(true);
    view.m_frameTime = 0.1f;
    view.Update();
    EXPECT_EQ(view.m_base.Town(), town);
    EXPECT_FALSE(view.Nodes().empty());
    // A load resets the world: the town record the view held is freed.
    NSimFixtures::Reset();
    // Update is where the view notices that its town has gone; it must come before the next Draw,
    // which then runs with no town bound.
    view.Update();
    EXPECT_EQ(view.m_base.Town(), nullptr);
    EXPECT_TRUE(view.GetTown().IsEmpty());
    EXPECT_TRUE(view.Nodes().empty());
    view.Draw(nullptr);
    // The fixture's pointer refers to the freed record as well. Clearing it keeps later code from
    // following it; TearDown does not use it and simply resets the world again.
    town = nullptr;
}
