// The readers of a town's buildings on arbitrary bytes: the map block of layout files and
// savegames (versions 2-9), the house list, the street list (then re-checked over the map, so
// that loaded segments drive the street walks) and the whole buildings block of a town. The
// first byte picks the reader; a reader either reads or throws CLoadExeption, and what it read
// writes again the same way.
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CStadt.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The seed town and both towns of the buildings reader get this one handle, so a difference
// between two written blocks can't come from the handle.
CStadtHandle TownHandle()
{
    return CStadtHandle(CObjectHandle::Make(3, CStadtHandle::TYPE_ID, 1));
}

// Puts the reader byte in front of a written block. The values 0 to 3 used for the seeds are their
// own remainder modulo 4, so each seed reaches the reader of the block it holds.
std::string Seed(std::uint8_t reader, const std::vector<std::uint8_t>& block)
{
    std::string s(1, static_cast<char>(reader));
    s.append(block.begin(), block.end());
    return s;
}

// Aborts rather than throws, so the handler for CLoadExeption can't take a mismatch for a refused
// input.
void Same(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a != b)
        std::abort();
}

}  // namespace

// libFuzzer calls this once, before the first input. The seeds come from the program's own
// writers, so mutation starts from blocks with real structure.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NSimFixtures::Reset();
    g_Welt.Init();
    const auto folder = NTestSupport::FuzzSeedFolder("housemap_fuzz");
    auto town = std::make_unique<CStadt>(TownHandle());
    town->InitLayout(0, true);
    CHouseMap& map = town->GetHouseMap();
    map.MarkFootprint(60, 120, 6, 6, true);
    map.SetTreePair(30, 30);
    town->GetStreets().LayStreetToGate(map, 60, 120);
    town->GetHouseList().AddBuilding(CKontorHandle(), 2, 60, 120, 0, false);
    town->GetHouseList().AddBuilding(CKontorHandle(), 26, 12, 20, 0, false);
    NTestSupport::WriteFuzzSeed(folder, "map9", Seed(0, WriteTwoPass([&](CMemStream& s) { map.Write(s); })));
    NTestSupport::WriteFuzzSeed(folder, "houselist",
                                Seed(1, WriteTwoPass([&](CMemStream& s) { town->GetHouseList().Write(s); })));
    NTestSupport::WriteFuzzSeed(folder, "streets",
                                Seed(2, WriteTwoPass([&](CMemStream& s) { town->GetStreets().Write(s); })));
    // The qualified name calls the writer of the CStadtGebaeude part itself, even if CStadt
    // overrides it. The default reader below names its calls the same way, so both sides handle
    // the same block.
    NTestSupport::WriteFuzzSeed(folder, "buildings",
                                Seed(3, WriteTwoPass([&](CMemStream& s) { town->CStadtGebaeude::MemoryWrite(s); })));
    NTestSupport::AddFuzzSeedFolder(argc, argv, folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
    if (size < 1)
        return 0;
    // Loaded once, at the first input that isn't empty, and const from then on. The house list and
    // street readers work on copies, so no input sees the changes of an earlier one.
    static const std::unique_ptr<CHouseMap> layout = [] {
        auto m = std::make_unique<CHouseMap>();
        m->LoadLayout(0);
        return m;
    }();
    CMemStream in(data + 1, static_cast<std::uint32_t>(size - 1));
    try {
        // The remainder gives every byte value a reader: 6 reads streets (6 % 4 = 2) and 7 the
        // buildings block.
        switch (data[0] % 4) {
        case 0: {
            auto map = std::make_unique<CHouseMap>();
            map->Read(in);
            // The first write is the reference for the second round, not the input, which may hold
            // an older version of the block.
            const auto once = WriteTwoPass([&](CMemStream& s) { map->Write(s); });
            auto back = std::make_unique<CHouseMap>();
            CMemStream again(once.data(), std::uint32_t(once.size()));
            back->Read(again);
            Same(WriteTwoPass([&](CMemStream& s) { back->Write(s); }), once);
            // The searches and tests over whatever the layout holds.
            int x = 255, y = 255;
            back->FindPlot(x, y, false);
            back->CanPlaceField(64, 113);
            CStreetSystem streets;
            // Laying and updating streets comes after the comparison, so whatever it changes in
            // the map can't disturb the round trip.
            streets.LayStreetToGate(*back, 64, 113);
            streets.Update(*back);
            break;
        }
        case 1: {
            CHouseList list;
            list.Read(in, 1089);
            const auto once = WriteTwoPass([&](CMemStream& s) { list.Write(s); });
            list.DailyUpdate(3, 0);
            {
                auto map = std::make_unique<CHouseMap>(*layout);
                list.CheckTrees(*map);
            }
            // Removes each building from inside the walk that visits it, so ForEach has to stand
            // losing the element it is on.
            list.ForEach([&list](const CHouse& h) { list.RemoveBuilding(h.GetHandle()); });
            (void)once;
            break;
        }
        case 2: {
            CStreetSystem streets;
            streets.Read(in);
            // Streets are compared with the input itself, but only with the bytes the reader
            // consumed: if it stops at position 10, data[1] to data[10] count and the rest is
            // ignored.
            Same(WriteTwoPass([&](CMemStream& s) { streets.Write(s); }),
                 std::vector<std::uint8_t>(data + 1, data + 1 + in.GetPosition()));
            auto map = std::make_unique<CHouseMap>(*layout);
            map->SetDirty(CHouseMap::DIRTY_STREETS);
            streets.Update(*map);
            break;
        }
        default: {
            auto other = std::make_unique<CStadt>(TownHandle());
            other->CStadtGebaeude::MemoryRead(in, 1089);
            const auto once = WriteTwoPass([&](CMemStream& s) { other->CStadtGebaeude::MemoryWrite(s); });
            auto back = std::make_unique<CStadt>(TownHandle());
            CMemStream again(once.data(), std::uint32_t(once.size()));
            back->CStadtGebaeude::MemoryRead(again, 1089);
            Same(WriteTwoPass([&](CMemStream& s) { back->CStadtGebaeude::MemoryWrite(s); }), once);
            break;
        }
        }
    } catch (const CLoadExeption&) {
    }
    // Reached after a full read and after a refusal alike. An exception of another type isn't
    // caught above and ends the run.
    return 0;
}
