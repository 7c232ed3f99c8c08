// A snapshot of one convoy at the start of a fight: its ships, hull, worth, goods, cannons and
// crew. After the fight it is turned into the convoy's losses, for the reports and the missions.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CBattleFleet {
public:
    static constexpr int SHIPS = 10;
    static constexpr int GOODS = 20;

    // Takes the snapshot; a convoy that does not exist clears it and gives false.
    bool Fill(CConvoyHandle handle);
    void Clear() { *this = CBattleFleet(); }
    // Turns the snapshot into losses against the convoy's present state (once).
    void ComputeLosses();
    bool IsUsed() const { return !convoy.IsEmpty(); }
    // Goods 0-18.
    std::uint32_t TotalGoods() const;
    std::int32_t TotalValue() const;
    std::uint8_t ShipCount() const { return std::uint8_t(battleShips + otherShips); }

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    // The convoy's handle; the rest only for a handle with a slot, whatever its stored type.
    template <class V>
    void Fields(V& v)
    {
        if constexpr (V::IS_READER)
            Clear();
        std::uint32_t raw = convoy.GetValue();
        v.U32(raw);
        if ((raw & 0xffff) == CObjectHandle::NO_SLOT)
            return;
        if constexpr (V::IS_READER)
            convoy.SetValue(raw);
        v.Handle(ships);
        v.U16(goods);
        v.U16(cannons);
        v.U16(crew);
        v.U8(battleShips);
        v.U8(otherShips);
        v.U8(done);
        v.S32(hull);
        v.U8(hullPercentage);
        v.U8(battleShipsSunk);
        v.U8(otherShipsSunk);
        v.S32(value);
    }

    CConvoyHandle convoy;
    CSchiffHandle ships[SHIPS];
    std::int32_t hull = 0;
    std::int32_t value = 0;
    std::uint16_t goods[GOODS] = {};
    std::uint16_t cannons = 0;
    std::uint16_t crew = 0;
    std::uint8_t hullPercentage = 0;
    std::uint8_t battleShips = 0;
    std::uint8_t otherShips = 0;
    std::uint8_t battleShipsSunk = 0;
    std::uint8_t otherShipsSunk = 0;
    std::uint8_t done = 0;
};
