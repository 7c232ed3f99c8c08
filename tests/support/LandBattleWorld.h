// A land battle on a demo town: the player's first convoy docked in the first town with two
// gates, its crew armed with cutlasses and muskets, the town's garrison set, and the battle
// started as the coast battle starts it; and the battle stepped with its questions answered.
#pragma once

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "services/CQuestionStore.h"
#include "testscenes/NewGameRun.h"

#include <algorithm>
#include <cstdint>

namespace NTestSupport {

struct SLandBattleSetup {
    std::uint16_t crew = 300;
    std::int16_t cutlasses = 200, muskets = 100;
    std::uint16_t garrison = 250;
    // The musketeers chosen in the troops question.
    std::int32_t musketeers = 90;
};

struct SLandBattleWorld {
    CConvoyHandle convoy;
    CStadtHandle town;
    CBattleHandle battle;
    SLandBattleSetup setup;

    // On a new game: false when the game has no player's convoy or no town with two gates.
    bool Start(const SLandBattleSetup& s)
    {
        setup = s;
        SDemoLandBattle demo;
        demo.crew = s.crew;
        demo.cutlasses = s.cutlasses;
        demo.muskets = s.muskets;
        demo.garrison = s.garrison;
        demo.musketeers = s.musketeers;
        const bool started = demo.Start();
        convoy = demo.convoy;
        town = demo.town;
        battle = demo.battle;
        return started;
    }
    CLandBattle* Battle() const { return static_cast<CLandBattle*>(g_Battles.GetLandBattle(battle)); }

    // One step; a question is answered (the troops with the chosen musketeers, any other with
    // 0). True while the battle is there.
    bool Step()
    {
        CLandBattle* b = Battle();
        if (b == nullptr)
            return false;
        b->Step();
        if (GetQuestionStore().Count() > 0) {
            GetQuestionStore().Clear();
            if ((b = Battle()) != nullptr)
                b->OnAnswer(b->GetState() == 1 ? setup.musketeers : 0);
        }
        return Battle() != nullptr;
    }

    // Sends the whole party to a cell, each unit at its place of the formation.
    void OrderAll(SGridPos target) const
    {
        CLandBattleControl& c = *Battle()->GetControl();
        for (int i = 0; i < CLandArmy::UNITS; ++i) {
            const SGridPos off = GetFormationOffset(i);
            SGridPos cell{std::int16_t(target.x + off.x), std::int16_t(target.y + off.y)};
            c.Field().FindFreeCell(cell, 3, cell);
            c.MoveUnit(i, cell);
        }
    }
};

}  // namespace NTestSupport
