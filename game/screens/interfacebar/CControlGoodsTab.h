// The goods page of the control interface: the twenty goods of the shown convoy, each with its
// icon while the convoy carries some, the greyed icon while it carries none, and the amount.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <array>

namespace NVelLib {
class CTextBox;
}

class CControlGoodsTab : public CBaseControl {
public:
    static constexpr const char* SCREEN = "INTERFACE_WAREN_800x600.screen";
    static constexpr int GOODS = 20;

    // Every one of the sixty controls must be in the screen: a missing one throws the lookup
    // error with its name, as the other pages do.
    void Create(NVelLib::CObject* parent) override;
    void Update() override;

    struct SRow {
        NVelLib::CDrawable* icon = nullptr;
        NVelLib::CDrawable* disabledIcon = nullptr;
        NVelLib::CTextBox* amount = nullptr;
    };
    const SRow& Row(int good) const { return m_rows[static_cast<std::size_t>(good)]; }

    // Written by the control interface.
    CConvoyHandle convoy;

private:
    std::array<SRow, GOODS> m_rows{};
};
