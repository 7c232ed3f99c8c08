// The town's 3D scene with the town view: the three scenes of the engine's world, trees and
// cannon towers as copies of the model templates, the 40 ms steps and the mirror's cadence on a
// fake clock, the per-town engine objects by the detail settings; the water's impulses and the
// coast file's reader.
#include "townview/CLightningView.h"
#include "townview/CTown3DScene.h"
#include "townview/CTownObject.h"
#include "townview/CTownSceneHooks.h"
#include "townview/CViewCamera.h"
#include "townview/CWaterSurface.h"
#include "townview/LetWriter.h"

#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CTownData.h"
#include "Src/VelLibEngine.h"
#include "services/CGameOptions.h"
#include "services/CTM2ExtLoader.h"
#include "support/HarbourTown.h"
#include "support/PngWriter.h"
#include "support/SceneBattle.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"
#include "Vantorra.h"
#include "Win32Compat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using NVantorra::ITransformationNode;

std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

std::string Let(std::uint16_t id, std::uint32_t code, std::vector<std::uint32_t> values, std::uint32_t a,
                std::uint32_t b)
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    f.image = {0, 0, 17 * (a + b), 60};
    f.footprintA = a;
    f.footprintB = b;
    f.classValues = std::move(values);
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, 60});
    f.texture = "let/tex/house.png";
    return WriteLetFile(f);
}

const char* const kTreeModels[] = {"s01", "s02", "s03", "s04", "n01", "n02", "n03",
                                   "t01", "t02", "t03", "f01", "f02", "f03"};

ITransformationNode* Find(const char* name, ITransformationNode* below, int type = NVantorra::OBJ_TRANSFORMATION)
{
    return below != nullptr ? NVelLib::g_pEngineObjectFactory->Find(name, type, below) : nullptr;
}

std::vector<float> Matrix(const ITransformationNode* node)
{
    return node != nullptr ? std::vector<float>(node->LocalMatrix(), node->LocalMatrix() + 16) : std::vector<float>{};
}

// A ship model with everything the renderer needs of one mast: hull, mast, sail and the flags,
// the flag's two marks and the fittings of the two higher details.
std::string ShipModelText()
{
    std::string text = "node Rumpf\n  geometry Rumpf_Kiel box -30 -6 -100 30 14 110 604020\n";
    text += "node Wimpel\n  geometry Flagge_Wimpel_Tuch box 0 121 -12 0.4 126 -1 E01818\n";
    text += "node Flaggenstreifen\n  geometry Flagge_Streifen_Tuch box -0.1 113 -16 0.5 117 -1 F8F8F8\n";
    text += "node Zierrat\n  geometry Bugspriet box -1 14 110 1 16 130 3A2A1A\n";
    text += "node Feinzierrat\n  geometry Achterlaterne box -1 14 -100 1 18 -98 E8C040\n";
    text += "node Mast_0\n  geometry Mast_0_Baum box -1 14 -1 1 120 1 3A2A1A\n";
    text += "node Segel_0\n  geometry Segel_0_Tuch box -25 30 2 25 100 3 F0ECE0\n";
    for (int f = 0; f < CShipRenderer::FLAG_NODES; ++f)
        text += "node Flagge_" + std::to_string(f) + "\n  geometry Flagge_" + std::to_string(f) +
                "_Tuch box 0 110 -16 0.4 120 -1 C02828\n";
    return text;
}

bool Shown(ITransformationNode* ship, const std::string& name)
{
    ITransformationNode* node = Find(name.c_str(), ship);
    return node != nullptr && node->IsVisible();
}

bool FlagShown(ITransformationNode* ship, int flag)
{
    return Shown(ship, "Flagge_" + std::to_string(flag));
}

struct Town3DScene : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"town3dscene"};
    CStadt* town = nullptr;
    std::string stem;
    CLightningView view;
    CTownSceneHooks hooks{&view};
    CGameOptions::SBlock options = g_GameOptions.block;
    DWORD now = 5000;

    void SetUp() override
    {
        NSimFixtures::Reset();
        g_Welt.Init();
        NBuildings::Table() = NBuildings::SBuildingGoods{};
        GetExtLoader().Extension()->SetSetting("REFLECTION", "1");
        archive.Write("let/tex/house.png", Png(68, 60, 0xFF906030));
        archive.Write("let/baum_s01.let", Let(1, 5, {0}, 1, 1));
        archive.Write("let/geschuetzturm.let", Let(2, 39, {}, 2, 2));
        // The models: node names, a box each for the shapes.
        std::string tower = "node Gischt\n  geometry GischtShape box -1 0 -1 1 0.1 1 FFFFFF\n";
        tower += "node Turm\n  geometry polySurfaceShape3 box -1 0 -1 1 4 1 A0A0A0\n";
        tower += "node Turm_Geruest01\n  geometry polySurfaceShape2 box -1 0 -1 1 1 1 A08060\n";
        tower += "node Turm_Geruest02\n  geometry polySurfaceShape1 box -1 0 -1 1 2 1 A08060\n";
        archive.Write("Stadtansicht3D/Hafenturm.xml", tower);
        for (const char* m : kTreeModels) {
            std::string file = m;
            file[0] = static_cast<char>(file[0] - 'a' + 'A');
            archive.Write("Stadtansicht3D/" + file + ".xml",
                          std::string("node ") + m + "\n  geometry " + m + "Shape box -2 0 -2 2 40 2 307030\n");
        }
        archive.Write("Stadtansicht3D/sp.xml", "node sp\n");
        archive.Write("TM2Water/TownView.dat", "tint A0286E8C\nwaves 5 260 1\n");
        ASSERT_TRUE(archive.Mount());
        town = g_Towns.Get(g_Towns.Alloc());
        town->AddToNation(1);
        town->InitLayout(0, false);
        stem = NTownData::GetTownName(town->GetLayoutIndex());
        Clock(now);
        view.SetHooks(&hooks);
        view.SetDisplay(800, 600);
        view.LoadAll();
    }
    void TearDown() override
    {
        view.ReleaseTown();
        view.SetHooks(nullptr);
        view.Scene3D().ReleaseTemplates();
        g_GameOptions.block = options;
        GetExtLoader().Extension()->SetSetting("REFLECTION", "1");
        NSimFixtures::Reset();
    }
    static void Clock(DWORD ms) { NWin32::SetTimeOverride(ms); }
    void WriteCoast(const std::string& text)
    {
        archive.Write("towns/Kuesten/" + stem + "_Coast.coa", text);
        ASSERT_TRUE(archive.Mount());
    }
    static CWaterFeature& Water() { return *dynamic_cast<CWaterFeature*>(GetExtLoader().CallFeature(2)); }
    static CMirrorFeature& MirrorFeature() { return *dynamic_cast<CMirrorFeature*>(GetExtLoader().CallFeature(5)); }
    void SetTown() { view.SetTown(town->GetHandle()); }
};

}  // namespace

TEST_F(Town3DScene, SetTownHoldsTheScenesAndTreesWhoseMatricesRepeatPerCell)
{
    SetTown();
    ASSERT_TRUE(view.Scene3D().IsBuilt());
    ASSERT_TRUE(view.Scene3D().IsOpen());
    ITransformationNode* perma = CTown3DScene::Scene("Scene_Tarvo_Perma");
    ITransformationNode* scene = CTown3DScene::Scene("Scene_Tarvo");
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(CTown3DScene::Scene("Scene_PQuimsby"), nullptr);
    EXPECT_NE(Find("Tarvo_Invisible", perma), nullptr);
    for (const char* name : {"Tarvo_Visible", "Tarvo_Kanonentuerme", "Tarvo_MainLight", "sp"})
        EXPECT_NE(Find(name, scene), nullptr) << name;
    // The templates are hidden; the trees' copies show.
    EXPECT_FALSE(Find("s01Shape", perma, NVantorra::OBJ_GEOMETRY)->IsVisible());

    ASSERT_TRUE(view.PlaceObject(40, 100, 5, 0, 0));
    ASSERT_TRUE(view.PlaceObject(41, 100, 5, 0, 0));
    ITransformationNode* tree = Find("Baum_40_100", scene);
    ASSERT_NE(tree, nullptr);
    ITransformationNode* copy = Find("Object_40_100", tree);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Find("s01Shape", copy, NVantorra::OBJ_GEOMETRY)->IsVisible());
    const std::vector<float> first = Matrix(tree);
    EXPECT_NE(first, Matrix(Find("Baum_41_100", scene))) << "another cell, another turn and size";
    // At the cell's map point, scaled between 0.7 and 1.05.
    float x = 0, y = 0;
    CLightningView::TileToWorld(40, 100, x, y);
    EXPECT_FLOAT_EQ(first[12], x + 9);
    EXPECT_FLOAT_EQ(first[13], 0.0f);
    const float scale = std::sqrt(first[0] * first[0] + first[2] * first[2]);
    EXPECT_GE(scale, 0.7f);
    EXPECT_LE(scale, 1.0487f);
    // Placed again after another tree drew from the view's generator: the same matrix.
    view.RemoveNode(view.NodeAt(40, 100));
    EXPECT_EQ(Find("Baum_40_100", scene), nullptr);
    ASSERT_TRUE(view.PlaceObject(40, 100, 5, 0, 0));
    EXPECT_EQ(Matrix(Find("Baum_40_100", scene)), first);

    // The ghost of a placement is one node that moves; removing it leaves the placed trees.
    EXPECT_EQ(view.Scene3D().AddTree(50, 90, 0, true), 1);
    ITransformationNode* ghost = Find("Baum_Drag", scene);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(view.Scene3D().AddTree(52, 90, 0, true), 1);
    EXPECT_EQ(Find("Baum_Drag", scene), ghost);
    CLightningView::TileToWorld(52, 90, x, y);
    EXPECT_FLOAT_EQ(ghost->LocalMatrix()[12], x + 9);
    view.Scene3D().RemoveTree(0, 0, true);
    EXPECT_EQ(Find("Baum_Drag", scene), nullptr);
    EXPECT_NE(Find("Baum_40_100", scene), nullptr);
    // Kinds outside 0-12 and a missing template make no model.
    EXPECT_EQ(view.Scene3D().AddTree(60, 90, 13, false), 0);
    EXPECT_EQ(view.Scene3D().AddTree(60, 90, -1, false), 0);
    EXPECT_EQ(Find("Baum_60_90", scene), nullptr);

    // Letting the town go removes the town's scenes; the templates stay.
    view.ReleaseTown();
    EXPECT_EQ(CTown3DScene::Scene("Scene_Tarvo"), nullptr);
    EXPECT_EQ(CTown3DScene::Scene("Scene_PQuimsby"), nullptr);
    EXPECT_NE(CTown3DScene::Scene("Scene_Tarvo_Perma"), nullptr);
    EXPECT_FALSE(view.Scene3D().IsOpen());
}

TEST_F(Town3DScene, ACannonTowerShowsThePartsOfItsProgress)
{
    SetTown();
    ASSERT_TRUE(view.PlaceObject(30, 120, 39, 0, 0));
    ITransformationNode* scene = CTown3DScene::Scene("Scene_Tarvo");
    ITransformationNode* tower = Find("Kanonenturm_30_120", scene);
    ASSERT_NE(tower, nullptr);
    for (const char* part : {"Object_30_120", "Object_30_120_1", "Object_30_120_2", "Object_30_120_3"})
        EXPECT_NE(Find(part, tower), nullptr) << part;
    float x = 0, y = 0;
    CLightningView::TileToWorld(30, 120, x, y);
    EXPECT_FLOAT_EQ(tower->LocalMatrix()[0], 24.04163f);
    EXPECT_FLOAT_EQ(tower->LocalMatrix()[12], x);
    EXPECT_FLOAT_EQ(tower->LocalMatrix()[13], -2.0f);
    auto shown = [&](const char* node, const char* shape) {
        return Find(shape, Find(node, tower), NVantorra::OBJ_GEOMETRY)->IsVisible();
    };
    view.CentreOn(x, y);
    view.Show(true);
    CTownObject* placed = nullptr;
    for (const SPlacedNode& n : view.Nodes())
        if (n.typeCode == 39)
            placed = view.At(n.slot);
    ASSERT_NE(placed, nullptr);
    const struct {
        int built, total;
        bool finished, early, late;
    } cases[] = {{30, 100, false, true, false},
                 {49, 100, false, true, false},
                 {50, 100, false, false, true},
                 {51, 100, false, false, true},
                 {100, 100, true, false, false}};
    for (const auto& c : cases) {
        placed->SetBuildProgress(c.built, c.total, 0, 0, 0);
        view.Draw(nullptr);
        EXPECT_EQ(shown("Object_30_120", "polySurfaceShape3"), c.finished) << c.built;
        EXPECT_EQ(shown("Object_30_120_1", "polySurfaceShape2"), c.early) << c.built;
        EXPECT_EQ(shown("Object_30_120_2", "polySurfaceShape1"), c.late) << c.built;
        EXPECT_TRUE(shown("Object_30_120_3", "GischtShape"));
    }
    // The ghost tower is one node; removing it with drag leaves the placed one.
    EXPECT_EQ(view.Scene3D().AddCannonTower(10, 120, true), 1);
    EXPECT_EQ(view.Scene3D().AddCannonTower(12, 120, true), 1);
    int ghosts = 0;
    for (ITransformationNode* c = Find("Tarvo_Kanonentuerme", scene)->FirstChild(); c; c = c->NextSibling())
        ghosts += std::strcmp(c->Name(), "Kanonenturm_Drag") == 0 ? 1 : 0;
    EXPECT_EQ(ghosts, 1);
    view.Scene3D().RemoveCannonTower(30, 120, true);
    EXPECT_EQ(Find("Kanonenturm_Drag", scene), nullptr);
    EXPECT_NE(Find("Kanonenturm_30_120", scene), nullptr);
    for (const SPlacedNode& n : view.Nodes())
        if (n.typeCode == 39) {
            view.RemoveNode(const_cast<SPlacedNode*>(&n));
            break;
        }
    EXPECT_EQ(Find("Kanonenturm_30_120", scene), nullptr);
    // Without the templates a tower makes no model and leaves no node.
    view.Scene3D().ReleaseTemplates();
    EXPECT_EQ(view.Scene3D().AddCannonTower(14, 120, false), 0);
    EXPECT_EQ(Find("Kanonenturm_14_120", scene), nullptr);
}

// A harbour battle's gun tower stands for a cannon tower of the town: the balls that strike it
// show in the town view as the tower's health, and at none the tower bursts and leaves the town.
TEST_F(Town3DScene, AGunTowerHitInAHarbourBattleShowsItsDamageInTheTown)
{
    ASSERT_NE(NTestSupport::HarbourBattleWithOneShip(*town, CONVOY_PLAYER), nullptr);
    CSeaBattle& sea = *g_Battles.GetSeaBattle(g_Battles.First()->GetHandle());
    SetTown();
    ASSERT_TRUE(view.m_harbourBattle);
    ASSERT_TRUE(view.PlaceObject(30, 120, 39, 0, 0));
    const SPlacedNode* node = view.NodeAt(30, 120);
    ASSERT_NE(node, nullptr);
    auto* placed = dynamic_cast<CCodedTownObject*>(view.At(node->slot));
    ASSERT_NE(placed, nullptr);
    placed->SetBuildProgress(100, 100, 0, 0, 0);
    ASSERT_FLOAT_EQ(placed->m_health, 100.0f);

    float wx = 0, wy = 0;
    CLightningView::TileToWorld(30, 120, wx, wy);
    STowerEntry entry{wx, wy, 30, 120};
    sea.AddShipFromRecord(entry);
    ASSERT_LT(entry.slot, CSeaBattle::SLOTS);
    CShipLocal& tower = *sea.GetLocal(entry.slot);
    const std::uint32_t most = tower.motion.maxPoints;
    ASSERT_GT(most, 0u);
    CCannonBall solid;
    solid.munition = 2;
    solid.pos = {tower.motion.x, 0.0f, tower.motion.y};
    // The hull left as a percent of its maximum.
    tower.motion.hullPoints = most;
    ASSERT_TRUE(tower.OnHit(solid));
    const std::uint32_t left = tower.motion.hullPoints, damage = most - left;
    ASSERT_GT(damage, 0u);
    ASSERT_GT(left, 0u);
    EXPECT_FLOAT_EQ(placed->m_health, float(left) * 100.0f / float(most));
    // A little left shows as at least 1.1, so the tower still stands.
    tower.motion.hullPoints = damage + most / 1000;
    ASSERT_TRUE(tower.OnHit(solid));
    ASSERT_GT(tower.motion.hullPoints, 0u);
    EXPECT_FLOAT_EQ(placed->m_health, 1.1f);
    view.Draw(nullptr);
    EXPECT_NE(view.NodeAt(30, 120), nullptr);
    // The last ball takes the rest: the tower is gone from the town after the next frame.
    tower.motion.hullPoints = damage;
    ASSERT_TRUE(tower.OnHit(solid));
    ASSERT_EQ(tower.motion.hullPoints, 0u);
    EXPECT_FLOAT_EQ(placed->m_health, 0.0f);
    view.Draw(nullptr);
    EXPECT_EQ(view.NodeAt(30, 120), nullptr);
    view.ReleaseTown();
    g_Battles.Clear();
}

TEST_F(Town3DScene, StepsRunEvery40msAndAStallJumpsToThePresent)
{
    SetTown();
    // The first frame catches up from step time 0 with one step.
    view.Scene3D().Update();
    EXPECT_EQ(view.Scene3D().NextStepTime(), now + 40);
    const struct {
        DWORD behind;  // how far the clock runs ahead of the next step time
        int steps;
    } cases[] = {{0, 0}, {1, 1}, {40, 1}, {41, 2}, {200, 5}, {1000, 25}, {1001, 1}, {5000, 1}};
    for (const auto& c : cases) {
        const int before = view.Scene3D().Steps();
        const int waterBefore = Water().Steps();
        const DWORD at = view.Scene3D().NextStepTime() + c.behind;
        Clock(at);
        view.Scene3D().Update();
        EXPECT_EQ(view.Scene3D().Steps() - before, c.steps) << c.behind;
        EXPECT_EQ(Water().Steps() - waterBefore, c.steps) << c.behind;
        EXPECT_GE(view.Scene3D().NextStepTime(), at);
    }
}

TEST_F(Town3DScene, TheMirrorRedrawsEveryThirdFrameOrWhenTheCameraMoves)
{
    SetTown();
    ASSERT_NE(view.Scene3D().Mirror(), nullptr);
    EXPECT_EQ(MirrorFeature().Width(), 512);
    EXPECT_EQ(MirrorFeature().Height(), 256);
    std::vector<int> drawn;
    for (int frame = 0; frame < 7; ++frame) {
        const int before = view.Scene3D().MirrorDraws();
        view.Scene3D().Update();
        drawn.push_back(view.Scene3D().MirrorDraws() - before);
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));
    // A camera that moved redraws at once, then the count starts again.
    view.CentreOn(view.m_centreX + 10, view.m_centreY);
    drawn.clear();
    for (int frame = 0; frame < 4; ++frame) {
        const int before = view.Scene3D().MirrorDraws();
        view.Scene3D().Update();
        drawn.push_back(view.Scene3D().MirrorDraws() - before);
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 0, 0, 1}));
    // The water shows the mirror's image.
    EXPECT_EQ(Water().MirrorTexture(), MirrorFeature().Texture());
    EXPECT_NE(MirrorFeature().Texture(), nullptr);
}

TEST_F(Town3DScene, AMissingTowerNodeInTheMirrorPassIsTheEnginesErrorNamingTheSearch)
{
    SetTown();
    ASSERT_NE(view.Scene3D().Mirror(), nullptr);
    ITransformationNode* towers = Find("Tarvo_Kanonentuerme", CTown3DScene::Scene("Scene_Tarvo"));
    ASSERT_NE(towers, nullptr);
    towers->SetName("Tarvo_Elsewhere");
    // The frame's handlers catch the engine's error type; another type would leave the frame.
    try {
        view.Scene3D().Update();
        ADD_FAILURE() << "no error";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(std::string(e.what()), "Searchname: Tarvo_Kanonentuerme\nSearchroot: Scene_Tarvo");
    }
    towers->SetName("Tarvo_Kanonentuerme");
}

TEST_F(Town3DScene, TheBuildingsPassSelectsTheTownsSceneAndAMissingOneIsTheEnginesError)
{
    SetTown();
    view.Show(true);
    NVantorra::IObjectFactory* engine = NVelLib::g_pEngineObjectFactory;
    engine->SelectScene("Scene_PQuimsby");
    view.Draw(nullptr);
    EXPECT_STREQ(engine->SelectedScene(), "Scene_Tarvo");
    // Without the town's scene the engine's own error leaves the frame for its handlers.
    ITransformationNode* scene = CTown3DScene::Scene("Scene_Tarvo");
    scene->SetName("Scene_Elsewhere");
    engine->SelectScene("Scene_PQuimsby");
    try {
        view.Scene3D().SelectTownScene();
        ADD_FAILURE() << "no error";
    } catch (NVantorra::IBaseException* e) {
        EXPECT_EQ(e->Code(), NVantorra::ERR_NOT_FOUND);
        EXPECT_NE(std::string(e->Text()).find("Scene: Scene_Tarvo"), std::string::npos) << e->Text();
        e->Release();
    }
    EXPECT_STREQ(engine->SelectedScene(), "Scene_PQuimsby");
    scene->SetName("Scene_Tarvo");
    // A view without the scene's hooks draws its buildings without selecting a scene.
    view.SetHooks(nullptr);
    view.Draw(nullptr);
    EXPECT_STREQ(engine->SelectedScene(), "Scene_PQuimsby");
    view.SetHooks(&hooks);
}

TEST_F(Town3DScene, TheDetailSettingsChooseTheTownsEngineObjects)
{
    WriteCoast("data 1 2 3\nshore 0 10 20 10\n");
    const struct {
        int water;
        const char* reflection;
        bool grid, mirror, detailed;
    } cases[] = {{0, "1", false, false, false},
                 {1, "1", true, false, false},
                 {2, "1", true, true, true},
                 {2, "0", true, false, true}};
    for (const auto& c : cases) {
        g_GameOptions.block.waterDetail = static_cast<std::uint8_t>(c.water);
        GetExtLoader().Extension()->SetSetting("REFLECTION", c.reflection);
        SetTown();
        EXPECT_EQ(view.Scene3D().Grid() != nullptr, c.grid) << c.water << c.reflection;
        EXPECT_EQ(view.Scene3D().Mirror() != nullptr, c.mirror) << c.water << c.reflection;
        ASSERT_NE(g_pWaterSurface, nullptr);
        EXPECT_EQ(Water().Columns(), c.detailed ? 128 : 8);
        EXPECT_EQ(Water().File(), "TM2Water/TownView.dat");
        // In the town without a battle the waves stand, also at high detail.
        EXPECT_FALSE(Water().Dynamic());
        ASSERT_NE(view.Scene3D().Coast(), nullptr);
        EXPECT_EQ(view.Scene3D().Coast()->Surf(), "towns/Kuesten/surf.aim");
        EXPECT_FLOAT_EQ(view.Scene3D().Coast()->Data(2), 3.0f);
    }
    // A town without a coast file: no coast; the water, the ships and the grid still open.
    WriteCoast("not a coast");
    SetTown();
    EXPECT_EQ(view.Scene3D().Coast(), nullptr);
    EXPECT_NE(view.Scene3D().Grid(), nullptr);
    EXPECT_NE(view.Scene3D().Ships(), nullptr);
    EXPECT_NE(g_pWaterSurface, nullptr);
    view.Show(true);
    view.Draw(nullptr);
}

// The ships lying in the town's harbour are the sea battle's ship models, one copy each at its
// berth turned toward the docks, flying its own flag; a type without a model is left out. A
// worse condition sits lower, heels over and shows shorter sails; a ship that left turns its bow
// to the sea.
TEST_F(Town3DScene, HarbourShipsAreShipModelsAtTheirBerthsFlyingTheirFlags)
{
    archive.Write("SeaBattle/Schiff_03.xml", ShipModelText());
    ASSERT_TRUE(archive.Mount());
    NTestSupport::LayHarbourSouthOfDocks(town->GetHouseMap());
    const struct {
        std::uint8_t type, nation, condition;
        EConvoyType kind;
    } convoys[] = {{3, 2, 100, CONVOY_AI_TRADER}, {3, 0, 50, CONVOY_PLAYER}, {4, 1, 100, CONVOY_AI_TRADER}};
    std::vector<CConvoyHandle> handles;
    for (const auto& c : convoys) {
        CKonvoi& k = NTestSupport::ConvoyLyingIn(*town, c.type);
        k.Nation = c.nation;
        k.Condition = c.condition;
        k.Type = c.kind;
        handles.push_back(k.GetHandle());
    }
    SetTown();
    ASSERT_TRUE(view.Scene3D().ShowsHarbour());
    const std::vector<SHarbourShip>& ships = view.HarbourShips();
    ASSERT_EQ(ships.size(), 3u);
    view.CentreOn(ships[0].x, ships[0].y - 60);
    view.Show(true);
    view.Draw(nullptr);
    const CShipRenderer& renderer = view.Scene3D().BattleShips();
    EXPECT_EQ(renderer.ShipCount(), 2) << "type 4 has no model";
    // The player's convoy first, with his flag; then the Dutch trader with the Dutch flag.
    ASSERT_EQ(ships[0].handle, handles[1].GetValue());
    for (std::uint8_t slot = 0; slot < 2; ++slot) {
        ITransformationNode* node = renderer.ShipNode(slot);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsVisible());
        const std::vector<float> m = Matrix(node);
        EXPECT_FLOAT_EQ(m[12], static_cast<float>(view.m_pixelOffsetX) + ships[slot].x);
        EXPECT_FLOAT_EQ(m[14], g_ViewCamera.ViewToWorldY(static_cast<float>(view.m_pixelOffsetY) + ships[slot].y));
        // Turned toward the docks (up the map), the side to the camera.
        const float turn = CTownHarbourShips::BERTH_TURN;
        EXPECT_NEAR(std::atan2(m[8], m[10]), std::atan2(std::sin(turn), std::cos(turn) / g_ViewCamera.m_sin), 0.02f)
            << int(slot);
        const int flag = slot == 0 ? 0 : 5;
        for (int f = 0; f < CShipRenderer::FLAG_NODES; ++f)
            EXPECT_EQ(FlagShown(node, f), f == flag) << int(slot) << " " << f;
    }
    EXPECT_EQ(renderer.ShipNode(2), nullptr);
    // The flags of the kinds: the nations' own, none, the player's.
    const int flags[] = {3, 4, 5, 6, -1, 0, -1};
    for (std::uint8_t kind = 0; kind < 7; ++kind)
        EXPECT_EQ(CShipRenderer::HarbourFlag(kind), flags[kind]) << int(kind);

    // Two ships at one place and time, a sound one and one at half its condition.
    CShipRenderer own;
    ASSERT_TRUE(own.Init(nullptr));
    CShipRenderer::SHarbourPose sound;
    sound.type = 3;
    sound.x = 500;
    sound.z = 800;
    CShipRenderer::SHarbourPose worn = sound;
    worn.condition = 0.5f;
    own.ShowHarbour({sound, worn}, 1234);
    const std::vector<float> a = Matrix(own.ShipNode(0)), b = Matrix(own.ShipNode(1));
    EXPECT_NEAR(a[13] - b[13], 0.5f * NShipGeometry::DeckHeight(3) * 0.4f, 1e-3f) << "lower in the water";
    EXPECT_GT(std::fabs(b[1] - a[1]), 0.05f) << "heeled over";
    const float sailA = Matrix(Find("Segel_0", own.ShipNode(0)))[5],
                sailB = Matrix(Find("Segel_0", own.ShipNode(1)))[5];
    EXPECT_GE(sailA, 0.12f);
    EXPECT_LE(sailB, sailA);
    // Fewer ships hide the slots left over.
    own.ShowHarbour({sound}, 1234);
    EXPECT_TRUE(own.ShipNode(0)->IsVisible());
    EXPECT_FALSE(own.ShipNode(1)->IsVisible());
    own.Release();

    // The player's convoy leaves for the sea: it turns its bow to the sea and sails out.
    g_Convoys.Get(handles[1])->Town = town->GetHandle();
    g_Convoys.Get(handles[1])->ClearBattle();
    view.m_frameTime = 5;
    view.Update();
    ASSERT_EQ(view.HarbourShips()[0].handle, handles[1].GetValue());
    ASSERT_GT(view.HarbourShips()[0].out, 0.0f);
    view.Draw(nullptr);
    EXPECT_LT(Matrix(renderer.ShipNode(0))[10], -0.9f);
    EXPECT_GT(Matrix(Find("Segel_0", renderer.ShipNode(0)))[5], CTownHarbourShips::BERTH_SAILS) << "its sails set";
    // Letting the town go lets the models go.
    view.ReleaseTown();
    EXPECT_FALSE(view.Scene3D().ShowsHarbour());
    EXPECT_EQ(renderer.ShipCount(), 0);
}

TEST_F(Town3DScene, AHarbourShipShowsItsBattlePennantAndFlagStripe)
{
    archive.Write("SeaBattle/Schiff_03.xml", ShipModelText());
    ASSERT_TRUE(archive.Mount());
    CShipRenderer ships;
    ASSERT_TRUE(ships.Init(nullptr));
    // The stripe lies on the flag: a ship without a flag shows none.
    const struct {
        bool battle, mark;
        int flag;
        bool pennant, stripe;
    } cases[] = {{false, false, 3, false, false},
                 {true, false, 0, true, false},
                 {false, true, 4, false, true},
                 {true, true, 0, true, true},
                 {false, true, -1, false, false}};
    std::vector<CShipRenderer::SHarbourPose> poses;
    for (const auto& c : cases) {
        CShipRenderer::SHarbourPose p;
        p.type = 3;
        p.x = 500 + 200 * static_cast<float>(poses.size());
        p.z = 800;
        p.flag = c.flag;
        p.battleMark = c.battle;
        p.flagMark = c.mark;
        poses.push_back(p);
    }
    ships.ShowHarbour(poses, 1234);
    for (std::size_t slot = 0; slot < std::size(cases); ++slot) {
        ITransformationNode* node = ships.ShipNode(static_cast<std::uint8_t>(slot));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Shown(node, CShipRenderer::BATTLE_PENNANT), cases[slot].pennant) << slot;
        EXPECT_EQ(Shown(node, CShipRenderer::FLAG_STRIPE), cases[slot].stripe) << slot;
    }
    // The marks follow the ship: the battle over and the mark gone, both go.
    for (CShipRenderer::SHarbourPose& p : poses)
        p.battleMark = p.flagMark = false;
    ships.ShowHarbour(poses, 1300);
    for (std::size_t slot = 0; slot < std::size(cases); ++slot) {
        ITransformationNode* node = ships.ShipNode(static_cast<std::uint8_t>(slot));
        EXPECT_FALSE(Shown(node, CShipRenderer::BATTLE_PENNANT)) << slot;
        EXPECT_FALSE(Shown(node, CShipRenderer::FLAG_STRIPE)) << slot;
    }
    // A ship hidden and shown again (every node shown with it) gets its marks anew.
    ships.ShowHarbour({}, 1400);
    ASSERT_FALSE(ships.ShipNode(0)->IsVisible());
    poses[0].battleMark = true;
    ships.ShowHarbour({poses[0]}, 1500);
    EXPECT_TRUE(Shown(ships.ShipNode(0), CShipRenderer::BATTLE_PENNANT));
    EXPECT_FALSE(Shown(ships.ShipNode(0), CShipRenderer::FLAG_STRIPE));
    ships.Release();
}

TEST_F(Town3DScene, TheShipDetailChoosesTheFittingsEveryShipShows)
{
    archive.Write("SeaBattle/Schiff_03.xml", ShipModelText());
    ASSERT_TRUE(archive.Mount());
    CShipRenderer ships;
    ASSERT_TRUE(ships.Init(nullptr));
    EXPECT_EQ(ships.Detail(), 2) << "every part until told otherwise";
    CShipRenderer::SHarbourPose p;
    p.type = 3;
    p.x = 500;
    p.z = 800;
    p.flag = 0;
    // Out of the range the nearest level; each level shows what the one below does and more.
    const struct {
        int set, detail;
        bool fittings, fine;
    } cases[] = {{-1, 0, false, false}, {0, 0, false, false}, {1, 1, true, false},
                 {2, 2, true, true},    {3, 2, true, true},   {1, 1, true, false}};
    for (const auto& c : cases) {
        // Set before the ships are shown and while they are: both give the level's parts.
        CShipRenderer fresh;
        ASSERT_TRUE(fresh.Init(nullptr));
        fresh.SetDetail(c.set);
        fresh.ShowHarbour({p}, 1234);
        ships.ShowHarbour({p}, 1234);
        ships.SetDetail(c.set);
        for (CShipRenderer* r : {&fresh, &ships}) {
            EXPECT_EQ(r->Detail(), c.detail) << c.set;
            ITransformationNode* node = r->ShipNode(0);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(Shown(node, CShipRenderer::FITTINGS), c.fittings) << c.set;
            EXPECT_EQ(Shown(node, CShipRenderer::FINE_FITTINGS), c.fine) << c.set;
            EXPECT_TRUE(Shown(node, "Rumpf")) << c.set;
            EXPECT_TRUE(Shown(node, "Segel_0")) << c.set;
            EXPECT_TRUE(FlagShown(node, 0)) << c.set;
        }
        fresh.Release();
    }
    // A ship shown again after it was hidden keeps to the level.
    ships.SetDetail(0);
    ships.ShowHarbour({}, 1300);
    ships.ShowHarbour({p}, 1400);
    EXPECT_FALSE(Shown(ships.ShipNode(0), CShipRenderer::FITTINGS));
    EXPECT_TRUE(Shown(ships.ShipNode(0), "Rumpf"));
    ships.Release();
}

TEST_F(Town3DScene, HarbourShipsTakeAShipDetailChangedWhileTheTownIsShown)
{
    // The options changed while the town stands open (the in-game menu over it): the next frame
    // draws the harbour's ships at the new level, without the town being opened again.
    archive.Write("SeaBattle/Schiff_03.xml", ShipModelText());
    ASSERT_TRUE(archive.Mount());
    NTestSupport::LayHarbourSouthOfDocks(town->GetHouseMap());
    NTestSupport::ConvoyLyingIn(*town, 3).Type = CONVOY_PLAYER;
    g_GameOptions.block.shipDetail = 2;
    SetTown();
    ASSERT_TRUE(view.Scene3D().ShowsHarbour());
    ASSERT_EQ(view.HarbourShips().size(), 1u);
    view.CentreOn(view.HarbourShips()[0].x, view.HarbourShips()[0].y - 60);
    view.Show(true);
    const struct {
        std::uint8_t level;
        bool fittings, fine;
    } cases[] = {{2, true, true}, {1, true, false}, {0, false, false}, {2, true, true}};
    for (const auto& c : cases) {
        g_GameOptions.block.shipDetail = c.level;
        view.Draw(nullptr);
        ITransformationNode* node = view.Scene3D().BattleShips().ShipNode(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Shown(node, CShipRenderer::FITTINGS), c.fittings) << int(c.level);
        EXPECT_EQ(Shown(node, CShipRenderer::FINE_FITTINGS), c.fine) << int(c.level);
        EXPECT_TRUE(Shown(node, "Rumpf")) << int(c.level);
    }
}

TEST(WaterSurface, TwentyOneImpulsesFillTheSlotsAndATwentySecondIsDropped)
{
    NTestSupport::CVelHarness h;
    CWaterFeature& water = *dynamic_cast<CWaterFeature*>(GetExtLoader().CallFeature(2));
    CWaterSurface::Create(true, true, true);
    ASSERT_NE(g_pWaterSurface, nullptr);
    EXPECT_EQ(water.File(), "TM2Water/SeaBattleView.dat");
    EXPECT_TRUE(water.Dynamic());
    water.ClearCalls();
    for (int i = 0; i < 22; ++i)
        CWaterSurface::AddImpulse(static_cast<float>(i), 0.0f, 2.0f);
    EXPECT_EQ(g_pWaterSurface->Count(), 21);
    EXPECT_EQ(water.Calls().size(), 21u) << "the 22nd is not handed on";
    EXPECT_EQ(water.Calls().back(), "SetImpulse 20 20 0 2 1");
    // One tick: every slot still busy at 0.48; the next brings them to -0.04 and frees them.
    CWaterSurface::Tick();
    EXPECT_FLOAT_EQ(g_pWaterSurface->Impulses()[20].strength, 0.48f);
    CWaterSurface::AddImpulse(1, 1, 1);
    EXPECT_EQ(g_pWaterSurface->Impulses()[0].x, 0.0f) << "still full";
    water.ClearCalls();
    CWaterSurface::Tick();
    EXPECT_EQ(water.Calls().size(), 21u) << "the engine hears the last values too";
    EXPECT_EQ(g_pWaterSurface->Count(), 21) << "the slots were walked";
    CWaterSurface::Tick();
    EXPECT_EQ(g_pWaterSurface->Count(), 0);
    EXPECT_EQ(water.Calls().size(), 21u);
    // An impulse in slot 5 with the slots before it free: the count is 6 and Tick walks 0-5.
    for (int i = 0; i < 5; ++i)
        CWaterSurface::AddImpulse(0, 0, 0);
    CWaterSurface::Tick();
    CWaterSurface::AddImpulse(5, 5, 5);
    EXPECT_FLOAT_EQ(g_pWaterSurface->Impulses()[5].x, 5.0f);
    CWaterSurface::Tick();
    EXPECT_EQ(g_pWaterSurface->Count(), 6);
    water.ClearCalls();
    CWaterSurface::Tick();
    ASSERT_EQ(water.Calls().size(), 1u);
    EXPECT_EQ(water.Calls()[0].rfind("SetImpulse 5 ", 0), 0u);
    EXPECT_EQ(g_pWaterSurface->Count(), 6);
    CWaterSurface::Tick();
    EXPECT_EQ(g_pWaterSurface->Count(), 0);
    // Creating anew switches the old waves off and releases them first.
    water.ClearCalls();
    CWaterSurface::Create(false, false, true);
    ASSERT_GE(water.Calls().size(), 2u);
    EXPECT_EQ(water.Calls()[0], "SetDynamic 0");
    EXPECT_EQ(g_pWaterSurface->Count(), 0);
    CWaterSurface::Release();
    EXPECT_EQ(g_pWaterSurface, nullptr);
    CWaterSurface::Tick();
    CWaterSurface::AddImpulse(0, 0, 0);
}

TEST(Coast, EachRefusalOfTheReaderHasItsReason)
{
    std::string many;
    for (std::size_t i = 0; i < CCoastFeature::MaxLines; ++i)
        many += "shore 0 0 1 1\n";
    std::string longLine = "shore";
    for (std::size_t i = 0; i < CCoastFeature::MaxPoints; ++i)
        longLine += " 1 2";
    const struct {
        std::string text;
        bool read;
        const char* reason;
    } cases[] = {
        {"data 1 2 3\nshore 0 0 5 5\n", true, ""},
        {"# only a comment\n", false, "no data line"},
        {"data 1 2\n", false, "data takes three values"},
        {"data 1 2 3\ndata 1 2 3\n", false, "data takes three values, once"},
        {"data 1 2 3\nshore 0 0 5\n", false, "whole points"},
        {"data 1 2 3\nshore 0 0\n", false, "two at least"},
        {"data 1 2 3\nshore 0 0 x 5\n", false, "not a number: x"},
        {"data 1 2 3\nshore 0 0 100001 5\n", false, "not a number: 100001"},
        {"data 1 2 3\nshore 0 0 100000 5\n", true, ""},
        {"data 1 2 3\nshore 0 0 nan 5\n", false, "not a number"},
        {"data 1 2 3\nbeach 0 0 5 5\n", false, "unknown: beach"},
        {"data 1 2 3\n" + many, true, ""},
        {"data 1 2 3\n" + many + "shore 0 0 1 1\n", false, "too many shores"},
        {"data 1 2 3\n" + longLine + "\n", true, ""},
        {"data 1 2 3\n" + longLine + " 1\n", false, "too many points"},
    };
    for (const auto& c : cases) {
        CCoastFeature coast;
        std::string reason;
        EXPECT_EQ(coast.Parse(c.text, &reason), c.read) << c.text.substr(0, 40);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(coast.Loaded(), c.read);
    }
    // A refused text keeps what was read before.
    CCoastFeature coast;
    ASSERT_TRUE(coast.Parse("data 1 2 3\nshore 0 0 5 5\n"));
    EXPECT_FALSE(coast.Parse("data 1 2\n"));
    EXPECT_EQ(coast.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(coast.Data(0), 1.0f);
}

namespace {

bool Called(const CExtFeature& feature, const std::string& call)
{
    return std::find(feature.Calls().begin(), feature.Calls().end(), call) != feature.Calls().end();
}

}  // namespace

// A harbour battle shown at a town with a coast: the town's shore becomes the battle's coast line
// where the shifted town shows it, rocks lie off it on the water and the ships' renderer shows
// them; the battle's passes draw (6, the mirror's stencil passes, 12). The player's ship steered
// onto the land stays on the water, and a ball that falls onto the land hits the coast.
TEST_F(Town3DScene, AHarbourBattlesCoastKeepsItsShipsOnTheWaterAndTakesItsBalls)
{
    // The town's land lies below map row 1500, the sea above it.
    std::string shore = "shore";
    for (int x = 0; x <= 4352; x += 64)
        shore += " " + std::to_string(x) + " 1500";
    WriteCoast("data 1500 0 4352\n" + shore + "\nshore 100 100 200 100\n");
    g_GameOptions.block.waterDetail = 2;
    g_GameOptions.block.shipDetail = 2;
    CShipLocal* steered = NTestSupport::HarbourBattleWithOneShip(*town, CONVOY_PLAYER);
    ASSERT_NE(steered, nullptr);
    CSeaBattle& sea = *g_Battles.GetSeaBattle(g_Battles.First()->GetHandle());
    EXPECT_FALSE(sea.GetCoastHolder().HasCoast());
    SetTown();
    ASSERT_TRUE(view.m_harbourBattle);
    ASSERT_TRUE(view.Scene3D().BattleCoastPlaced());
    ASSERT_TRUE(sea.GetCoastHolder().HasCoast());
    EXPECT_EQ(sea.GetCoastHolder().GetOrientation(), 0);

    // The shore lies where the shifted town has it: map row 1500 moved by the view's shift.
    const float x = 2000;
    const float shoreZ = g_ViewCamera.ViewToWorldY(1500.0f + static_cast<float>(view.m_pixelOffsetY));
    EXPECT_TRUE(sea.GetCoastHolder().IsOnLand(x, shoreZ - 20));
    EXPECT_FALSE(sea.GetCoastHolder().IsOnLand(x, shoreZ + 20));
    // Its surf is drawn there too: the sand's rim a row above the shore.
    h.TakeCalls();
    view.Scene3D().DrawCoast();
    std::string rim;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("DrawPolyline 69 ", 0) == 0 && c.find("cc=C06E5A3C") != std::string::npos)
            rim = c;
    const int left =
        static_cast<int>(std::floor((static_cast<float>(view.m_pixelOffsetX) - view.m_visLeft) * view.m_inverseZoom));
    const int row = static_cast<int>(
        std::floor((1500.0f + static_cast<float>(view.m_pixelOffsetY) - view.m_visTop) * view.m_inverseZoom - 1.0f));
    EXPECT_EQ(rim.substr(0, rim.find(')') + 1),
              "DrawPolyline 69 (" + std::to_string(left) + "," + std::to_string(row) + ")");
    // Three to seven rocks on the water, each shown by the ships' renderer.
    CExtFeature& ships = *view.Scene3D().Ships();
    ASSERT_GE(sea.GetRockCount(), 3);
    ASSERT_LE(sea.GetRockCount(), 7);
    for (int w = 0; w < sea.GetRockCount(); ++w) {
        EXPECT_FALSE(sea.GetCoastHolder().IsOnLand(sea.Rocks()[w][0], sea.Rocks()[w][1])) << w;
        EXPECT_TRUE(Called(ships, "ShowObstacle " + std::to_string(w) + " 1 " + std::to_string(sea.Rocks()[w][0]) +
                                      " 0 " + std::to_string(sea.Rocks()[w][1])))
            << w;
    }
    // The battle's drawing passes.
    ships.ClearCalls();
    Clock(now += 100);
    view.Scene3D().Update();
    view.Scene3D().DrawShips();
    EXPECT_TRUE(Called(ships, "Draw 6 0"));
    EXPECT_TRUE(Called(ships, "Draw 12 0"));
    EXPECT_TRUE(Called(ships, "STENCILENABLE TRUE"));
    EXPECT_FALSE(Called(ships, "Draw 2 0"));

    // Steered from the water straight onto the land, the ship stops at the shore.
    CShipLocal& ship = *steered;
    ship.state = CShipBase::STATE_STEERED;
    sea.SetHelmsman(false);
    ship.motion.SetPose(x, shoreZ + 300, ship.motion.heading);
    sea.SetPlayerShipTarget(x, shoreZ - 1500);
    float nearest = ship.motion.y;
    for (int step = 0; step < 1500; ++step) {
        sea.Step();
        ASSERT_FALSE(sea.GetCoastHolder().IsOnLand(ship.motion.x, ship.motion.y)) << step;
        nearest = std::min(nearest, ship.motion.y);
    }
    EXPECT_LT(nearest, shoreZ + 60) << "the ship came to the shore";
    // A ship that steers itself there finds the headings towards the land (south) blocked.
    ship.state = 19;
    sea.Step();
    EXPECT_GE(ship.memory.Cell(128), 250);
    EXPECT_LT(ship.memory.Cell(0), 250);
    ship.state = CShipBase::STATE_STEERED;

    // A ball onto the land hits the coast; one into the sea splashes.
    const int before = view.Scene3D().CoastHits();
    sea.Bullets().Launch(2, 1, 0, {x, 5, shoreZ + 200}, {x, 0, shoreZ - 300});
    for (int step = 0; step < 400 && sea.Bullets().GetCount() != 0; ++step)
        sea.Step();
    EXPECT_EQ(view.Scene3D().CoastHits(), before + 1);
    const int effects = view.Scene3D().BattleEffects();
    sea.Bullets().Launch(2, 1, 0, {x, 5, shoreZ + 200}, {x, 0, shoreZ + 700});
    for (int step = 0; step < 400 && sea.Bullets().GetCount() != 0; ++step)
        sea.Step();
    EXPECT_EQ(view.Scene3D().CoastHits(), before + 1);
    EXPECT_GE(view.Scene3D().BattleEffects(), effects + 2) << "the shot's smoke and the splash";
    // The splash sent a wave into the water where the ball fell; each battle step after it weakens
    // it, and the second frees its slot.
    ASSERT_NE(g_pWaterSurface, nullptr);
    ASSERT_EQ(g_pWaterSurface->Count(), 1);
    const CWaterSurface::SImpulse wave = g_pWaterSurface->Impulses()[0];
    EXPECT_FLOAT_EQ(wave.strength, 1.0f);
    EXPECT_NEAR(wave.x, x, 1.0f);
    EXPECT_GT(wave.z, shoreZ + 200);
    EXPECT_FLOAT_EQ(wave.y, 0.0f);
    CWaterFeature& water = *dynamic_cast<CWaterFeature*>(GetExtLoader().CallFeature(2));
    water.ClearCalls();
    sea.Step();
    EXPECT_FLOAT_EQ(g_pWaterSurface->Impulses()[0].strength, 0.48f);
    ASSERT_EQ(water.Calls().size(), 1u);
    EXPECT_EQ(water.Calls()[0].rfind("SetImpulse 0 ", 0), 0u);
    EXPECT_EQ(g_pWaterSurface->Count(), 1);
    sea.Step();
    EXPECT_LE(g_pWaterSurface->Impulses()[0].strength, 0.0f) << "the slot is free";
    EXPECT_EQ(water.Calls().size(), 2u) << "the engine hears the last strength too";
    sea.Step();
    EXPECT_EQ(g_pWaterSurface->Count(), 0);
    EXPECT_EQ(water.Calls().size(), 2u);
    view.ReleaseTown();
    g_Battles.Clear();
}
