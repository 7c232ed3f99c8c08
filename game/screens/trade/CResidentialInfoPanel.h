// A residential building of a town (house kinds 16-21) in the residence window, in one of five
// modes: the player's own area (0) or another trader's (1) with their houses and inhabitants, the
// sale (2) or the purchase (3) of the house at the town's price, and its demolition (4). The
// town menu sets mode and handles, creates the panel as a tab page and hears its signals.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>

namespace NVelLib {
class CButton;
class CDrawable;
}  // namespace NVelLib

class CResidentialInfoPanel : public CBaseControl {
public:
    enum EMode : std::int32_t { NONE = -1, OWN = 0, OTHER = 1, SELL = 2, BUY = 3, DEMOLISH = 4 };
    // Inhabitants a house holds, its upkeep a day and the rent of one inhabitant (8.8 gold).
    static constexpr std::int32_t PEOPLE_PER_HOUSE = 120;
    static constexpr std::int32_t UPKEEP_PER_HOUSE = 50;
    static constexpr std::int32_t RENT_PER_PERSON = 256;
    static constexpr int DEMOLITION_SOUND = 86;

    CResidentialInfoPanel() { Reset(); }
    ~CResidentialInfoPanel() override = default;

    static const char* ScreenOf(std::int32_t mode);

    // Nothing for mode NONE or a town that is gone; a screen that does not load throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    // Mode NONE, the controls forgotten and both signals without their slots.
    void Reset() override;
    void OnOk();

    std::int32_t mode = NONE;
    CStadtHandle town;
    CHaendlerHandle owner;
    CGebaeudeHandle building;

    // After a purchase or a sale that took place, and after the demolition.
    sigc::signal<void()> traded;
    sigc::signal<void()> demolished;

private:
    NVelLib::CDrawable* m_caption = nullptr;
    NVelLib::CDrawable* m_houses = nullptr;
    NVelLib::CDrawable* m_inhabitants = nullptr;
    NVelLib::CDrawable* m_upkeep = nullptr;
    NVelLib::CDrawable* m_rent = nullptr;
    NVelLib::CDrawable* m_saleText = nullptr;
    NVelLib::CButton* m_ok = nullptr;
    // The OK button's place last said in the log (for the window tests that click it).
    bool m_okLogged = false;
};
