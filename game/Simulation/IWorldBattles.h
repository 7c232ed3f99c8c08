// The world's battles as the world, its towns and the game flow reach them: emptied with the
// world, saved in the world block, asked whether a town is fought over or the game may be saved,
// and stepped each tick. The battle array connects its side while the program starts; until then
// there are no battles.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CMemStream;

// A battle's two sides as its sea battle's ships set themselves up by: the convoy of each side,
// and whether the battle is fought before a coast (a harbour or an island battle).
struct BattleSides {
    CConvoyHandle first;
    CConvoyHandle second;
    bool coast = false;
};

class IWorldBattles {
public:
    virtual void Clear() = 0;
    // Whether every battle lets the game be saved now.
    virtual bool AllowSave() const = 0;
    virtual bool HasBattleAtTown(CStadtHandle town) const = 0;
    // Steps the battles that exist when the tick begins, newest first: true, with the battle's
    // handle, when one needs the player now (the battles after it wait for the next tick).
    virtual bool Step(CBattleHandle& blocking) = 0;
    // Whether the battle of the handle is fought as a sea battle.
    virtual bool IsSeaBattle(CBattleHandle battle) const = 0;
    // The sides of the battle of the handle; false when there is no such battle.
    virtual bool GetSides(CBattleHandle battle, BattleSides& sides) const = 0;
    // The battles' part of the world block.
    virtual void Write(CMemStream& stream) = 0;
    virtual void Read(CMemStream& stream, std::uint32_t version) = 0;

protected:
    ~IWorldBattles() = default;
};

// The connected battles, or a side without any while none is connected.
IWorldBattles& WorldBattles();
// The battle array connects its side here (null disconnects it).
void ConnectWorldBattles(IWorldBattles* battles);
