// The battle fought in the town view (a harbour's or an island's) as the ship panels read it: the
// battle's ships where the town view shows them, its zoom, the ship under the mouse.
#pragma once

#include "screens/ingame/ISeaBattleDisplay.h"

class CTownMode;

class CTownBattleDisplay : public ISeaBattleDisplay {
public:
    explicit CTownBattleDisplay(CTownMode& mode) : m_mode(mode) {}

    CSeaBattle* SeaBattle() const override;
    bool Ship(std::uint8_t slot, SShip& out) const override;
    // The town view's map units per pixel, and its inverse.
    float Zoom() const override;
    float Scale() const override;
    bool Project(std::uint8_t slot, NVelLib::CPoint& screen) const override;
    int PickSlot(NVelLib::CPoint mouse) const override;
    bool IsBusy() const override;

private:
    CTownMode& m_mode;
};
