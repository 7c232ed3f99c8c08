// The crew and cargo page of the control interface: captain and morale, the daily costs of the
// ships, the captain and the crew with their sum, the capacity, the weapons and shot aboard and
// the captain's three skills.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <array>

namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CControlCrewCargoTab : public CBaseControl {
public:
    static constexpr const char* SCREEN = "INTERFACE_CREW_FRACHT_800x600.screen";

    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void Reset() override;
    void Destroy() override;

    NVelLib::CTextBox* captainText = nullptr;
    NVelLib::CTextBox* moraleText = nullptr;
    NVelLib::CTextBoxEx* costsText = nullptr;
    NVelLib::CTextBoxEx* capacityText = nullptr;
    std::array<NVelLib::CTextBox*, 5> weaponTexts{};
    std::array<NVelLib::CTextBox*, 3> skillTexts{};
    std::array<NVelLib::CTextBox*, 3> costTexts{};

    // Written by the control interface.
    CConvoyHandle convoy;
};
