// What the interface's battle displays (the map panel's battle map, the ship information
// overlays) read of the running sea battle's 3D view: the view's zoom and scale, where each
// combatant lies on the field and on the screen, what it shows, and the ship under the mouse.
// The sea battle's view registers itself while it runs; without it the displays show nothing
// of the battle.
#pragma once

#include "Src/CPoint.h"

#include <cstdint>

class CSeaBattle;

class ISeaBattleDisplay {
public:
    struct SShip {
        // The combatant's state on the field: 0, 1, 3 and 5 gone or sunk, 6 struck, 10 boarding.
        std::uint8_t state = 0;
        // Field position (x and z of the battle world).
        float x = 0, z = 0;
        std::int32_t health = 0, maxHealth = 0, cannons = 0, crew = 0;
        float knots = 0;
        // The slot of the ship this one boards (state 10), 255 for none.
        std::uint8_t boards = 255;
    };

    virtual ~ISeaBattleDisplay() = default;
    virtual CSeaBattle* SeaBattle() const = 0;
    // False for an empty slot.
    virtual bool Ship(std::uint8_t slot, SShip& out) const = 0;
    // The view's zoom (its view parameter) and the scale of its projection.
    virtual float Zoom() const = 0;
    virtual float Scale() const = 0;
    // The screen point of the ship's waterline centre; false when it cannot be projected.
    virtual bool Project(std::uint8_t slot, NVelLib::CPoint& screen) const = 0;
    // The slot of the ship under the mouse, -1 for none; busy while the view cannot pick.
    virtual int PickSlot(NVelLib::CPoint mouse) const = 0;
    virtual bool IsBusy() const = 0;
};

// The running sea battle's display, null while none runs.
ISeaBattleDisplay* GetSeaBattleDisplay();
void SetSeaBattleDisplay(ISeaBattleDisplay* display);
