// The save-block readers of towns, nations, traders (with account and info record) and enterprise
// node lists on arbitrary bytes. The first byte picks the reader, the second the savegame
// version (1060-1089); a reader either reads or throws CLoadExeption, and what it read writes
// again.
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "support/EnterpriseNodes.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each seed is written by the same MemoryWrite or WriteNodes that the matching case later uses,
// behind two bytes for reader and version. The world is set up once in the initializer and not
// again between inputs, while the object under test is new each time. A block that reads is
// written straight away, which walks everything the reader stored; the written bytes are not
// compared.
CStadtHandle TownHandle()
{
    return CStadtHandle(CObjectHandle::Make(3, CStadtHandle::TYPE_ID, 1));
}

std::string Seed(uint8_t reader, const std::vector<uint8_t>& block)
{
    // The version byte is 29, which the test turns back into 1060 + 29 = 1089.
    std::string s = {static_cast<char>(reader), static_cast<char>(1089 - 1060)};
    s.append(block.begin(), block.end());
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NSimFixtures::Reset();
    g_Welt.Init();
    const auto folder = NTestSupport::FuzzSeedFolder("townblocks_fuzz");
    CStadt town(TownHandle());
    town.SetPopulation(1200);
    // One NPC, so that the seed's list is not empty.
    town.GetNPCs().Add(CNPCHandle(CObjectHandle::Make(1, CNPCHandle::TYPE_ID, 1)));
    NTestSupport::WriteFuzzSeed(folder, "town", Seed(0, WriteTwoPass([&](CMemStream& s) { town.MemoryWrite(s); })));
    CNation nation(2);
    nation.GetTowns().Add(TownHandle());
    NTestSupport::WriteFuzzSeed(folder, "nation", Seed(1, WriteTwoPass([&](CMemStream& s) { nation.MemoryWrite(s); })));
    {
        CHaendler player;
        // Makes the info record before writing, so the seed can carry it.
        player.EnsureInfo();
        player.GetAccount().Init(100, 1);
        NTestSupport::WriteFuzzSeed(folder, "player",
                                    Seed(2, WriteTwoPass([&](CMemStream& s) { player.MemoryWrite(s); })));
    }
    // A list of two: the inner node has no follower and stands behind the outer one.
    CGewerbe nodes(TownHandle(), new CGewerbe(TownHandle(), nullptr, 4), 2);
    NTestSupport::WriteFuzzSeed(folder, "nodes",
                                Seed(3, WriteTwoPass([&](CMemStream& s) { NTestSupport::WriteNodes(s, &nodes); })));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both choosing bytes must be there; with exactly two, the reader gets an empty stream.
    if (size < 2)
        return 0;
    // The remainder keeps any byte in range: 29 gives 1089, 30 is back at 1060.
    const uint32_t version = 1060 + data[1] % 30;
    CMemStream in(data + 2, static_cast<uint32_t>(size - 2));
    // Only CLoadExeption counts as a refusal; any other exception leaves the function and ends the
    // run.
    try {
        switch (data[0] % 4) {
        case 0: {
            CStadt town(TownHandle());
            town.MemoryRead(in, version);
            WriteTwoPass([&](CMemStream& s) { town.MemoryWrite(s); });
            break;
        }
        case 1: {
            CNation nation(0);
            nation.MemoryRead(in, version);
            WriteTwoPass([&](CMemStream& s) { nation.MemoryWrite(s); });
            break;
        }
        case 2: {
            CHaendler trader;
            trader.MemoryRead(in, version);
            WriteTwoPass([&](CMemStream& s) { trader.MemoryWrite(s); });
            break;
        }
        default: {
            // The list comes back as a bare pointer. It is purged first and then owned by the
            // unique_ptr, so what gets written is the purged list, not the one read.
            CGewerbe* head = NTestSupport::ReadNodes(in, version, TownHandle());
            CGewerbe::PurgeList(head);
            std::unique_ptr<CGewerbe> nodes(head);
            WriteTwoPass([&](CMemStream& s) { NTestSupport::WriteNodes(s, nodes.get()); });
            break;
        }
        }
    } catch (const CLoadExeption&) {
    }
    return 0;
}
