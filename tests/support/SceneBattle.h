// A battle at a town or an island for the town view's tests, with a sea battle of its own when
// asked, and a harbour battle at a town with one ship of a convoy in it.
#pragma once

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "support/StubBattle.h"

#include <cstdint>
#include <memory>

namespace NTestSupport {

class CSceneBattle : public CStubBattle {
public:
    CSceneBattle(std::uint8_t kind, bool scene)
    {
        type = kind;
        if (scene)
            m_scene = std::make_unique<CSeaBattle>();
    }
    CSeaBattle* GetSeaBattle() const override { return m_scene.get(); }
    bool AllowsSave() const override { return true; }

private:
    std::unique_ptr<CSeaBattle> m_scene;
};

// A harbour battle at the town (sea side 0) whose one ship, of type 2, belongs to a new convoy of
// the kind lying in the town; null when the convoy or the ship cannot be made.
inline CShipLocal* HarbourBattleWithOneShip(CStadt& town, EConvoyType kind)
{
    auto* battle = new CSceneBattle(CBattle::HARBOUR, true);
    battle->town = town.GetHandle();
    const CBattleHandle handle = g_Battles.Add(battle);
    CSeaBattle& sea = *battle->GetSeaBattle();
    sea.Init(true, 0, 255);
    const CSchiffHandle record = CreateSchiff(town.GetHandle(), CHaendlerHandle(), 2);
    CKonvoi* convoy = CConvoyCreate::NewKonvoiInTown(record, kind);
    if (convoy == nullptr)
        return nullptr;
    convoy->Battle = handle;
    return sea.GetLocal(sea.AddShip(record, 0));
}

}  // namespace NTestSupport
