// The demo's largest fleets for the sea-battle benchmarks: five ships of a type at sea, fully
// armed and crewed, with stocks of the three kinds of shot.
#pragma once

#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "support/BattleWorld.h"

namespace NBenchFleets {

inline CKonvoi* Fleet(NBattleWorld::CWorld& world, CHaendlerHandle owner, std::uint32_t type, std::uint8_t shipType)
{
    CKonvoi* k = world.AtSea(owner, type, 5, 5, MapPos(700, 700), shipType);
    for (const CSchiffHandle h : k->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetCrewDeal(CBattleConst::Type(shipType).guns, CBattleConst::Type(shipType).crew / 2, 20);
    k->RecountCrewFromShips();
    CConvoyGoods goods(*k);
    goods.AddEquipment(2, 5000);
    goods.AddEquipment(3, 2000);
    goods.AddEquipment(4, 2000);
    k->UpdateDerived();
    return k;
}

}  // namespace NBenchFleets
