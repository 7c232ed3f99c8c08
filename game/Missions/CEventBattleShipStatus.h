// A ship's fate in a sea battle (callback OnBattleShipStatus): sunk 0, fled 3, captured 6.
#pragma once

#include "Missions/CMissionEvent.h"
#include "Simulation/Templates/CObjectHandle.h"

// Carries the ship's handle and the status code unchanged to the script callback, which receives
// the ship first and the status second.
class CEventBattleShipStatus : public TMissionEvent<0x200000u, false> {
public:
    static constexpr const char* CALLBACK = "OnBattleShipStatus";

    CEventBattleShipStatus(CSchiffHandle ship, std::uint32_t status) : m_ship(ship), m_status(status) {}
    CSchiffHandle GetShip() const { return m_ship; }
    std::uint32_t GetStatus() const { return m_status; }

protected:
    const char* Callback() const override { return CALLBACK; }
    int PushArguments(lua_State* L) const override
    {
        PushNumber(L, m_ship.GetValue());
        PushNumber(L, m_status);
        // The count must equal the numbers pushed above, so a new argument means changing both.
        return 2;
    }

private:
    CSchiffHandle m_ship;
    // Stored as given; the constructor does not check it against the known codes.
    std::uint32_t m_status;
};
