// The attack mode page of the control interface: whether the player's convoy attacks towns, and
// whether it guards the harbour it lies in.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

namespace NVelLib {
class CButton;
}

class CControlAttackModeTab : public CBaseControl {
public:
    static constexpr const char* SCREEN = "INTERFACE_ATTACK_MODUS_800x600.screen";
    // The convoy's hostility bit that sends it against towns.
    static constexpr std::uint16_t ATTACK_TOWNS = 0x40;

    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void Reset() override;
    void Destroy() override;

    // Only the player's own convoys change.
    void OnAttackTowns(bool on);
    void OnHarbourGuard(bool on);

    NVelLib::CButton* AttackTownsButton() const { return m_attackTowns; }
    NVelLib::CButton* HarbourButton() const { return m_harbour; }

    // Written by the control interface.
    CConvoyHandle convoy;

private:
    NVelLib::CButton* m_attackTowns = nullptr;
    NVelLib::CButton* m_harbour = nullptr;
};
