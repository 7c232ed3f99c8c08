// One defence building (a tower of a town or a pirate island) that a battle at a coast put into
// its sea battle: the building, its owner, where it stands and its slot in the sea battle.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CBattleBuildingEntry {
public:
    static constexpr std::uint8_t NO_SLOT = 255;
    // Defence buildings are the kinds 0xd0-0xd7.
    static constexpr bool IsDefenceKind(std::uint8_t kind) { return (kind & 0xf8) == 0xd0; }

    // Takes a defence building of the owner (a town or an island handle) standing at the cell.
    // The building records of towns and islands belong to their own objects, which hand their
    // buildings over with their kind bytes: a kind outside the defence kinds and a building no
    // longer in use (the kind's low bit clear: destroyed) are refused.
    bool Set(CGebaeudeHandle building, std::uint32_t owner, std::uint8_t kind, std::uint8_t column, std::uint8_t row);
    void SetSlot(std::uint8_t value) { slot = value; }
    // The building goes from its town or island, when it is still one of its defence buildings.
    void RemoveDefenceBuilding() const;
    float GetX() const;
    float GetY() const;

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v)
    {
        v.Handle(building);
        v.U32(owner);
        v.U8(column);
        v.U8(row);
        v.U8(slot);
    }

    CGebaeudeHandle building;
    std::uint32_t owner = 0;
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    std::uint8_t slot = NO_SLOT;
};
