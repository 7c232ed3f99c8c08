// The whole savegame load from the bytes of a file: unpacking, every block reader and the
// restore of the game that ran before. The seeds are savegames of a small world, packed and in
// the stored form, and a world in the middle of battles of every kind, written by the game's
// own save. The small world holds a storm, pirate islands (one with its site map) and sea
// markers.
#include "Simulation/CStorm.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegamePacking.h"
#include "app/CQuestionStore.h"
#include "support/BattleWorld.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_GameFlow.SetTimeSource([] { return 1000u; });
    NSimFixtures::BuildSmallWorld();
    g_Storms.Alloc();
    // A storm on its way and the saved position tables with entries in use.
    CStorm::Create(MapPos(800, 900), MapPos(2800, 1900));
    for (std::uint32_t type : {0u, 1u}) {
        CSchatzPosTable& table = CSchatzPosTable::Of(type);
        table.Add(MapPos(400, 440), 2);
        table.Add(MapPos(1200, 1600), 0);
        table.AddUse(1);
    }
    // Three pirate islands, one grown, at positions of their own.
    for (std::int16_t i = 0; i < 4; ++i) {
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Add(MapPos(600 + 400 * i, 700), 1);
        CSchatzPosTable::Of(CSchatzPosTable::PIRATE_HIDEOUT).Add(MapPos(610 + 400 * i, 700), 1);
    }
    EnsurePirateIslandCount(5);
    if (CPiratesIsland* island = g_Islands.GetFirst()) {
        island->AddStrength(260);
        island->AccessBauplatz();  // with its site map
    }
    // A chest at a treasure point and a trigger at a sea position.
    if (CSeaMarker::Create(3, 0, g_Welt.GetTime() + 2560) == nullptr ||
        CSeaMarker::CreateHideout(2, 900, 1000, g_Welt.GetTime() + 2560) == nullptr)
        std::abort();
    g_GameInfo.firstName = u"Fuzz";
    g_GameInfo.logo = {'B', 'M', 0, 1, 2, 3};
    GetQuestionStore().Add(20, 0x20001, 1, 2);
    GetQuestionStore().Add(0, 0xd0000, 1, 0);
    std::vector<std::uint8_t> packed;
    g_GameFlow.PackGame(packed);

    const auto folder = NTestSupport::FuzzSeedFolder("LoadSavegame");
    NTestSupport::WriteFuzzSeed(folder, "small_world.tm2", std::string(packed.begin(), packed.end()));
    std::vector<std::uint8_t> raw(SavegameUnpackedSize(packed.data(), packed.size()));
    DecompressSavegame(packed.data(), packed.size(), raw.data(), raw.size());
    // The stored form: the negated size, then the bytes as they are.
    const std::uint32_t h = 0u - static_cast<std::uint32_t>(raw.size());
    std::vector<std::uint8_t> stored = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                                        static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
    stored.insert(stored.end(), raw.begin(), raw.end());
    NTestSupport::WriteFuzzSeed(folder, "small_world_stored.tm2", std::string(stored.begin(), stored.end()));

    // A world in the middle of battles of every kind.
    static NBattleWorld::CWorld battles;
    battles.SetUp();
    battles.MakeOneOfEach();
    CSeaBattle::SetFactory(nullptr);
    CEventSource::SetDelivery(nullptr);
    g_GameFlow.SetTimeSource([] { return 1000u; });
    packed.clear();
    g_GameFlow.PackGame(packed);
    NTestSupport::WriteFuzzSeed(folder, "battles.tm2", std::string(packed.begin(), packed.end()));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_GameFlow.LoadGameFromBytes(data, size);
    return 0;
}
