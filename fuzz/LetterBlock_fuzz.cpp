// The letter handler's savegame block on outside bytes. Odd first bytes read the rest as a block;
// even ones take a well-formed block, damage it at places the input chooses and read that, so
// that deep faults are reached without seeds: bit 3 of the first byte chooses the block of the
// frame's test letters (every category, free slots, chronicle entries) or the block holding
// every letter and chronicle type of the game. A block that loads must write back to the same
// bytes and load again.
#include "game/Simulation/Events/Letters/LetterCases.h"
#include "game/Simulation/Events/Letters/LetterTestTypes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace NLetterTest;

const std::uint32_t VERSIONS[4] = {1089, 1027, 1026, 1007};

std::vector<std::uint8_t> WriteBlock()
{
    return WriteTwoPass([](CMemStream& s) { GetLetterHandler().MemoryWrite(s); });
}

const std::vector<std::uint8_t>& GoodBlock()
{
    static const std::vector<std::uint8_t> block = [] {
        ResetWorld(4000);
        const CHaendlerHandle a = MakeTrader();
        const CHaendlerHandle b = MakeTrader(5, 6);
        for (std::uint32_t i = 0; i < 14; ++i) {
            static const std::uint32_t types[4] = {TYPE_LETTER, TYPE_MAP, TYPE_ORDER, TYPE_CHRONICLE};
            CLetterBase* l = Make(types[i % 4], i);
            if (types[i % 4] == TYPE_CHRONICLE)
                l->PostChronicle();
            else
                l->PostFromTrader(b, (i & 1) != 0 ? a : b);
        }
        for (CLetterHandle h :
             {CLetterHandle(CObjectHandle::Make(3, 15, 3)), CLetterHandle(CObjectHandle::Make(8, 15, 8))})
            GetLetterHandler().Delete(h);
        auto bytes = WriteBlock();
        ResetWorld(4000);
        return bytes;
    }();
    return block;
}

// Every game type filed in the letter world, one slot freed.
const std::vector<std::uint8_t>& GameTypesBlock()
{
    static const std::vector<std::uint8_t> block = [] {
        const NLetterWorld::CWorldKinds kinds;
        const NLetterWorld::SWorld w = NLetterWorld::BuildWorld();
        for (const NLetterWorld::SCase& c : NLetterWorld::AllTypes())
            c.create(w);
        GetLetterHandler().Delete(GetLetterHandler().GetChronicleList().back());
        auto bytes = WriteBlock();
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
        ResetWorld(4000);
        return bytes;
    }();
    return block;
}

void Load(const std::uint8_t* data, std::size_t size, std::uint32_t version)
{
    CMemStream stream(data, std::uint32_t(size));
    try {
        GetLetterHandler().MemoryRead(stream, version);
    } catch (...) {
        if (GetLetterHandler().GetCount() != 0 || !GetLetterHandler().GetChronicleList().empty())
            std::abort();
        return;
    }
    // What loaded writes back to the bytes it came from (as far as this version reads them)
    // when written and read once more.
    const auto again = WriteBlock();
    CMemStream second(again.data(), std::uint32_t(again.size()));
    GetLetterHandler().MemoryRead(second, 1089);
    if (WriteBlock() != again)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GoodBlock();
    GameTypesBlock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    ResetWorld(4000);
    MakeTrader();
    const std::uint32_t version = VERSIONS[(data[0] >> 1) & 3];
    if (data[0] & 1) {
        Load(data + 1, size - 1, version);
    } else {
        std::vector<std::uint8_t> block = (data[0] & 8) != 0 ? GameTypesBlock() : GoodBlock();
        for (std::size_t i = 1; i + 1 < size && i < 16; i += 2)
            block[data[i] * 7u % block.size()] ^= data[i + 1];
        if (size > 17)
            block.resize(block.size() - data[17] % 8);
        Load(block.data(), block.size(), version);
    }
    ResetWorld(0);
    return 0;
}
