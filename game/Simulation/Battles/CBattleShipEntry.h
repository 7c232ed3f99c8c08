// One ship that a fleet battle put into its sea battle: what the ship was when the battle began,
// its slot in the sea battle and its flags; after the battle it gives the damage and the losses.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CSchiff;
class CSeaBattle;

class CBattleShipEntry {
public:
    static constexpr std::uint8_t ACTIVE = 1;
    static constexpr std::uint8_t BATTLE_SHIP = 2;
    static constexpr std::uint8_t DEFENDER = 4;
    static constexpr std::uint8_t PLAYER = 16;
    static constexpr std::uint8_t LEAD = 32;
    static constexpr std::uint8_t DUEL_SHIP = 64;
    static constexpr std::uint8_t KEPT = 128;
    static constexpr std::uint8_t NO_SLOT = 255;

    // Only on an empty entry and a live ship; true when the ship is a battle ship.
    bool Set(CSchiffHandle ship, std::int32_t side);
    // The player's own ship waits for the player; every other ship is active at once.
    void SetSlot(std::uint8_t slot);
    // Active while the sea battle's ship in the slot still shows this ship and is not leaving.
    void Update(const CSeaBattle& battle);
    bool IsFighting() const;
    std::int32_t DamageValue() const;
    void AddDamage(std::int32_t& hullLost, std::int32_t& maxHullSum) const;
    // The ship's fighting value with a draw of the world's generator.
    static std::uint32_t FightValue(const CSchiff& ship, bool withCrew);
    // Chooses, over the entries in order, the computer side's lead ship.
    void ChooseLead(CBattleShipEntry*& previous);

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v)
    {
        v.Handle(ship);
        v.S32(startHull);
        v.U8(slot);
        v.U8(flags);
    }

    CSchiffHandle ship;
    std::int32_t startHull = 0;
    std::uint8_t slot = NO_SLOT;
    std::uint8_t flags = 0;
};
