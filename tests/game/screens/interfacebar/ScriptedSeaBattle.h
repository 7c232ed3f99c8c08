// A sea battle of scripted combatants and the battle display that reads them, for the tests of
// the interface's battle displays.
#pragma once

#include "SeaBattle/CSeaBattle.h"
#include "screens/ingame/ISeaBattleDisplay.h"

#include <map>
#include <memory>
#include <vector>

namespace NTestSupport {

// A sea battle of scripted ships and the display that reads them.
class CScriptedBattle : public CSeaBattle {
public:
    CShipBase* GetShip(std::uint8_t slot) const override { return slot < ships.size() ? ships[slot].get() : nullptr; }
    std::vector<std::unique_ptr<CShipBase>> ships;
};

class CScriptedDisplay : public ISeaBattleDisplay {
public:
    CSeaBattle* SeaBattle() const override { return battle; }
    bool Ship(std::uint8_t slot, SShip& out) const override
    {
        const auto it = ships.find(slot);
        if (it == ships.end())
            return false;
        out = it->second;
        return true;
    }
    float Zoom() const override { return zoom; }
    float Scale() const override { return 1; }
    bool Project(std::uint8_t slot, NVelLib::CPoint& screen) const override
    {
        const auto it = points.find(slot);
        if (it == points.end())
            return false;
        screen = it->second;
        return true;
    }
    int PickSlot(NVelLib::CPoint) const override { return picked; }
    bool IsBusy() const override { return false; }

    CSeaBattle* battle = nullptr;
    std::map<std::uint8_t, SShip> ships;
    std::map<std::uint8_t, NVelLib::CPoint> points;
    float zoom = 1;
    int picked = -1;
};

}  // namespace NTestSupport
