// The 3D sea battle as the battles that show one see it: set up with Init and the ships of both
// convoys, stepped until it reports its end, then asked for the ships' fates. It is embedded in
// the ocean battle (and later the harbour and island battles), which save it with their own data.
//
// This build has no 3D sea battle model yet: the form here keeps the combatants it is given and
// ends at its first step; the model replaces it through SetFactory (tests install scripted ones).
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>

// A combatant of the sea battle: its kind (11 for a ship of the boarding fight), its controller
// kind (27 steered by the player, 10 and above still fighting, 7 and 8 leaving the field) and the
// simulation ship it shows.
class CShipBase {
public:
    static constexpr std::uint8_t STATE_FIGHTING = 10;
    static constexpr std::uint8_t STATE_STEERED = 27;

    virtual ~CShipBase() = default;
    virtual std::uint8_t GetKind() const { return kind; }
    virtual std::uint8_t GetState() const { return state; }
    virtual CSchiffHandle GetShipHandle() const { return ship; }
    // Side 0 the attacker's, 1 the defender's.
    virtual std::uint8_t GetSide() const { return side; }

    CSchiffHandle ship;
    std::uint8_t kind = 0;
    std::uint8_t state = STATE_FIGHTING;
    std::uint8_t side = 0;
};

class CSeaBattle {
public:
    static constexpr int SLOTS = 15;
    static constexpr std::uint8_t NO_SLOT = 255;
    static constexpr const char* MODULE = "SeaBattle.cpp";
    static constexpr std::int32_t BAD_PRESENCE = 284;
    static constexpr std::int32_t SHIP_NOT_CREATED = 278;

    using Factory = std::unique_ptr<CSeaBattle> (*)();
    // A new, empty sea battle of the installed kind; a null factory goes back to this form.
    static std::unique_ptr<CSeaBattle> Create();
    static void SetFactory(Factory factory);

    CSeaBattle() = default;
    CSeaBattle(const CSeaBattle&) = delete;
    CSeaBattle& operator=(const CSeaBattle&) = delete;
    virtual ~CSeaBattle() = default;

    // coast 1 with the coast orientation at a town or island; the open sea's kind 0-14 decides
    // the obstacles.
    virtual void Init(bool coast, std::uint8_t orientation, std::uint8_t kind);
    // The new combatant's slot, 255 when all 15 are taken. The side follows the ship's convoy:
    // the battle passes the attacker's ships first.
    virtual std::uint8_t AddShip(CSchiffHandle ship, std::uint8_t lead);
    // One battle step; true when the battle is over.
    virtual bool Step();
    virtual void UpdateShipMotion() { ++m_stepCount; }
    virtual void UpdateShipMotionOnly() { ++m_stepCount; }
    virtual CShipBase* GetShip(std::uint8_t slot) const;
    // True when side 1 is winning: it has more ships still fighting, or as many and the
    // battle's winner mark is set.
    virtual bool CountFightingShips() const;
    // The ship records of combatants that left the field are marked fled.
    virtual void MarkFledShips();
    // Ends every boarding in progress: ships of the side get the value, the others lose hull.
    virtual void EndBoarding(std::uint8_t side, std::uint8_t value);

    virtual void Write(CMemStream& stream) const;
    virtual void Read(CMemStream& stream, std::uint32_t version);

    std::uint8_t GetKindOfField() const { return m_sceneryLevel; }
    bool HasCoast() const { return m_coast; }

protected:
    std::unique_ptr<CShipBase> m_ships[SLOTS];
    std::uint32_t m_battleStepCount = 0;
    std::uint32_t m_stepCount = 0;
    std::uint32_t m_fieldWidth = 0;
    std::uint32_t m_fieldHeight = 0;
    std::uint8_t m_windDirection = 0;
    std::uint8_t m_playerSide = 255;
    std::uint8_t m_sceneryLevel = 255;
    std::uint8_t m_winner = 255;
    bool m_coast = false;
};
