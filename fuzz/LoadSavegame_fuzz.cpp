// The whole savegame load from the bytes of a file: unpacking, every block reader and the
// restore of the game that ran before. The seeds are savegames of a small world, packed and in
// the stored form, and a world in the middle of battles of every kind, written by the game's
// own save. The small world holds a storm, pirate islands (one with its site map) and sea
// markers.
#include "SmallSaveWorld.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegamePacking.h"
#include "support/BattleWorld.h"
#include "support/FuzzSeeds.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NFuzzSaveWorld::Build();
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
