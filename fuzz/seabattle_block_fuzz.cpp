// A running sea battle's save block on outside bytes. Odd first bytes read the rest as a block;
// even ones take the block of a battle in full fire (ten ships, balls in flight), change the
// bytes the input names (pairs of a 16-bit offset and a value) and read that, so that the ship,
// deck and ball records are reached without seeds. A block that loads writes back to bytes that
// load again to the same bytes, and the loaded battle steps without faults.
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "support/BattleWorld.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

NBattleWorld::CWorld& World()
{
    static NBattleWorld::CWorld world;
    return world;
}

std::vector<std::uint8_t> Saved(const CSeaBattle& sea)
{
    return WriteTwoPass([&](CMemStream& s) { sea.Write(s); });
}

const std::vector<std::uint8_t>& GoodBlock()
{
    static const std::vector<std::uint8_t> block = [] {
        NBattleWorld::CWorld& w = World();
        w.SetUp();
        CSeaBattle::SetFactory(nullptr);
        CEventSource::SetDelivery(nullptr);
        CKonvoi* own = w.AtSea(w.player, CONVOY_PLAYER, 5, 5, MapPos(700, 700), 8);
        CKonvoi* pirate = w.AtSea(CHaendlerHandle(), CONVOY_PIRATE, 5, 5, MapPos(700, 700), 4);
        for (CKonvoi* k : {own, pirate}) {
            for (const CSchiffHandle h : k->Ships)
                if (CSchiff* s = h.Resolve())
                    s->SetCrewDeal(12, 40, 10);
            k->RecountCrewFromShips();
            CConvoyGoods(*k).AddEquipment(2, 500);
        }
        const CBattleHandle battle = NewShipBattle(own->GetHandle(), pirate->GetHandle(), CBattleHandle());
        g_GameFlow.Tick(true);
        CSeaBattle* sea = g_Battles.GetSeaBattle(battle);
        for (int i = 0; sea != nullptr && i < 900; ++i)
            sea->Step();
        return sea != nullptr ? Saved(*sea) : std::vector<std::uint8_t>();
    }();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes;
    if (data[0] & 1) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = GoodBlock();
        for (std::size_t i = 1; i + 2 < size && !bytes.empty(); i += 3)
            bytes[(std::size_t(data[i]) | std::size_t(data[i + 1]) << 8) % bytes.size()] = data[i + 2];
    }
    CSeaBattle sea;
    try {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        sea.Read(in, 1089);
    } catch (const CLoadExeption&) {
        return 0;
    }
    const std::vector<std::uint8_t> once = Saved(sea);
    CSeaBattle again;
    std::vector<std::uint8_t> copy = once;
    CMemStream in(copy.data(), std::uint32_t(copy.size()));
    again.Read(in, 1089);
    if (Saved(again) != once)
        __builtin_trap();
    for (int i = 0; i < 40; ++i)
        again.Step();
    return 0;
}
