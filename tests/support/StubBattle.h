// A battle of the battle array that fights nothing: it names the sides, island and town a test
// gives it and is finished when the test says so.
#pragma once

#include "Simulation/Battles/CBattle.h"
#include "Simulation/Battles/CBattleArray.h"

#include <cstdint>

namespace NTestSupport {

class CStubBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return type; }
    bool IsFinished() const override { return finished; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override { return false; }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return island; }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return sides[side == 0 ? 0 : 1]; }
    CStadtHandle GetTown() const override { return town; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return false; }

    // Takes itself out of the battle array.
    void Remove()
    {
        finished = true;
        g_Battles.RemoveIfFinished(GetHandle());
    }

    std::uint8_t type = CBattle::OCEAN;
    CConvoyHandle sides[2];
    CIslandHandle island;
    CStadtHandle town;
    bool finished = false;
};

}  // namespace NTestSupport
