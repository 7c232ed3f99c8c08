// The logbook's successes: the player's personal record (name, rank, wealth and the wealth the
// next rank asks, play time, wife and her town, completed missions, the town battles and those
// won, sea battles, pirate islands destroyed, artefacts, the ships captured, plundered and sunk)
// and one icon per hostage held, its tool tip naming the captain and his nation.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>

namespace NVelLib {
class CButton;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CSuccessesPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "ERFOLGSPAGE_800x600.screen";
    static constexpr int CELLS = 12;
    static constexpr int SHIP_CELLS = 3;
    static constexpr int HOSTAGE_STEP = 25;

    CSuccessesPage();
    ~CSuccessesPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    // The play time's text: hours and minutes of the seconds.
    static std::u16string PlayTimeText(std::uint64_t seconds);

private:
    void BuildHostageIcons();

    NVelLib::CTextBoxEx* m_cells[CELLS] = {};
    NVelLib::CTextBox* m_ships[SHIP_CELLS] = {};
    NVelLib::CButton* m_artefacts = nullptr;
    NVelLib::CStatic* m_hostageTemplate = nullptr;
    int m_hostages = 0;
};
