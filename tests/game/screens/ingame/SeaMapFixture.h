// A small world and the sea map's screen files for the in-game screen's tests: the window
// harness with the game's drawable types, a self-made sea-map template screen (every template
// and scenery drawable, each with a rectangle of its own) and help screen in a test archive, the
// player and three known towns of nation 1, convoys placed at sea or in a town, and a storm.
#pragma once

#include "screens/seamap/CSeekarteScreen.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CStorm.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CGameFlow.h"
#include "datagen/ScreenManifest.h"
#include "services/CQuestionStore.h"
#include "support/SeaMapFixture.h"
#include "support/SimulationFixtures.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace NSeaMapTest {

// The sea map's template screen; without the drawable named, or with it of another class.
inline std::string SeaMapManifest(const std::string& drop = "", const std::string& recast = "")
{
    // One row of the manifest holds class, name and size only; the position is worked out while
    // the text is written.
    struct SLine {
        const char* cls;
        std::string name;
        int w, h;
    };
    std::vector<SLine> lines = {
        {"CStatic", "S0000_Seekarte_Gewitter_Tmpl", 500, 500},
        {"CColorStatic", "SEA_Seekarte_Pirat_Tmpl", 22, 22},
        {"CColorStatic", "S0000_Seekarte_Wal_Tmpl", 44, 18},
        {"CColorStatic", "S0000_Seekarte_Seeschlacht_Tmpl", 26, 20},
        {"CStatic", "S0000_Seekarte_Welle_Tmpl", 40, 10},
        {"CButton", "SEA_Schiffbruechiger", 16, 16},
        {"CButton", "SEA_Treibgut", 16, 14},
        {"CButton", "SEA_Flasche", 10, 18},
        {"CButton", "SEA_Schatz", 16, 14},
        {"CButton", "SEA_Artefact", 16, 16},
        {"CSeekarteKreuz", "SEA_SeekarteBoje", 20, 24},
        {"CButton", "SEA_Piratenversteck_small", 30, 28},
        {"CIconButton", "SEA_Piratenversteck_big", 42, 40},
        {"CStaticEx", "SEA_Selector", 60, 60},
        {"CStaticEx", "SEA_Seekarte_Berg_01", 60, 40},
        {"CStaticEx", "SEA_Seekarte_Berg_02", 60, 40},
        {"CStatic", "SEA_Wasserfall", 10, 30},
        {"CStatic", "SEA_Vulkan", 50, 40},
        {"CStatic", "SEA_Indianerdorf", 20, 14},
        {"CStatic", "SEA_Sumpf_00", 50, 30},
        {"CStatic", "SEA_Sumpf_01", 50, 30},
        {"CStatic", "SEA_Rauch", 18, 18},
        {"CStaticEx", "SEA_Adler", 14, 8},
        {"CStaticEx", "SEA_Leuchtturm", 8, 24},
        {"CStaticEx", "SEA_Feuer", 10, 10},
    };
    char name[32];
    // Two-digit numbering from zero gives SEA_Palme_00 to SEA_Palme_12, and the loop below gives
    // SEA_Gischt_00 to SEA_Gischt_06 in the same way.
    for (int i = 0; i < 13; ++i) {
        std::snprintf(name, sizeof name, "SEA_Palme_%02d", i);
        lines.push_back({"CStaticEx", name, 20, 20});
    }
    for (int i = 0; i < 7; ++i) {
        std::snprintf(name, sizeof name, "SEA_Gischt_%02d", i);
        lines.push_back({"CStaticEx", name, 24, 10});
    }
    std::string text = "CScreen SEEKARTE_NEU 0 0 800 600 hidden\n";
    // A running offset lays the drawables out in rows 700 wide and 30 apart. The twelfth line has
    // x = 671 and lands at (671, 0); the thirteenth has x = 732 and wraps to (32, 30), since 732 /
    // 700 is 1 in whole numbers.
    int x = 0;
    for (const SLine& l : lines) {
        // A dropped drawable is skipped before the offset grows, so those after it move up by one
        // place. A name that is not in the list drops nothing.
        if (l.name == drop)
            continue;
        // Recasting changes the class alone: the name and the rectangle stay, so a lookup by name
        // still has an entry to find, but of the plain CDrawable class.
        const char* cls = l.name == recast ? "CDrawable" : l.cls;
        text += std::string("  ") + cls + " " + l.name + " " + std::to_string(x % 700) + " " +
                std::to_string(x / 700 * 30) + " " + std::to_string(l.w) + " " + std::to_string(l.h) + " hidden\n";
        x += 61;
    }
    return text;
}

// Writes the help screen with its four text boxes in one column, leaving out the one named in
// drop.
inline std::string HelpManifest(const std::string& drop = "")
{
    std::string text = "CScreen INGAME_HILFE_FENSTER 0 0 700 520\n";
    int y = 0;
    for (const char* part : {"HLP_Content_04", "HLP_Content_05", "HLP_Content_07", "HLP_Content_08"}) {
        // The comparison is by content, because drop is a std::string.
        if (part != drop)
            text += std::string("  CTextBoxEx ") + part + " 10 " + std::to_string(y) + " 300 100\n";
        // The offset grows for a dropped part too, so the others keep their places: HLP_Content_07
        // is at y = 220 whichever other part is missing.
        y += 110;
    }
    return text;
}

// SetUp builds the world afresh for each test and TearDown takes the global state down again. The
// member h is declared before archive, so the harness is constructed first and destroyed last.
struct CSeaMapWorld : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"ingamescreen"};
    CHaendlerHandle player, trader;
    std::vector<CStadtHandle> towns;

    // Turns both manifest texts into screen files in the archive. A test can pass a manifest made
    // with drop or recast to put a faulty screen in place of the one SetUp wrote.
    void WriteScreens(const std::string& seaMap, const std::string& help)
    {
        archive.Write("scripts/SEEKARTE_NEU_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(seaMap, "seamap")));
        archive.Write("scripts/INGAME_HILFE_FENSTER_800x600.screen",
                      NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(help, "help")));
    }

    // The order matters: the files are written before the archive is mounted, and the simulation
    // is reset before traders and towns are allocated from its pools. If mounting fails, the
    // assertion leaves SetUp at once, the test body is not run, and player, trader and towns stay
    // as they were constructed.
    void SetUp() override
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        NTestSupport::WriteSeaMapFiles(archive);
        WriteScreens(SeaMapManifest(), HelpManifest());
        ASSERT_TRUE(archive.Mount());
        NTestSupport::MapSeaMapParts();
        NSimFixtures::Reset();
        GetQuestionStore().Clear();
        g_Welt.Init();
        g_Welt.SetTime(0x10000);
        CMapObjectList::Get().Clear();
        CMapObjectList::Get().Reset();
        InstallTownLookups();
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        // The player is a global setting outside this fixture, so TearDown has to set it back to
        // an empty handle.
        SetPlayerHandle(player);
        trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        // The towns are stored in this order, so towns[0] lies at (600, 400) and towns[2] at
        // (2000, 1500). All three coordinates fit the 16-bit casts.
        for (MapPos p : {MapPos(600, 400), MapPos(900, 500), MapPos(2000, 1500)}) {
            const CStadtHandle town = g_Towns.Alloc();
            g_Towns.Get(town)->AddToNation(1);
            g_Towns.Get(town)->PlaceAt(std::int16_t(p.x), std::int16_t(p.y));
            g_Towns.Get(town)->SetFlags(TOWN_KNOWN);
            towns.push_back(town);
        }
    }
    // The player handle is emptied before the simulation is reset, so it does not go on naming a
    // trader of the world being cleared.
    void TearDown() override
    {
        SetPlayerHandle(CHaendlerHandle());
        GetQuestionStore().Clear();
        NSimFixtures::Reset();
        CMapObjectList::Get().Clear();
        g_GameFlow.Reset();
    }

    // Creates a ship of the owner with no town and puts it to sea as a convoy at the given place.
    // Any owner other than the player gets the AI trader type, and the convoy is marked visible
    // whoever owns it.
    CKonvoi* AtSea(CHaendlerHandle owner, MapPos at)
    {
        const std::uint32_t type = owner == player ? CONVOY_PLAYER : CONVOY_AI_TRADER;
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(at.x, at.y, CreateSchiff(CStadtHandle(), owner, 2), type, 1);
        k->MarkVisible();
        return k;
    }
    // The ship is created in the town and the convoy is made from it, without a captain. Unlike
    // AtSea, this does not mark the convoy visible.
    CKonvoi* InTown(CHaendlerHandle owner, CStadtHandle town)
    {
        return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, owner, 2), CCaptainHandle());
    }
};

}  // namespace NSeaMapTest
