// The logbook's successes: the player's personal record (name, rank, wealth and the wealth the
// next rank asks, play time, wife and her town, completed missions, the town battles and those
// won, sea battles, pirate islands destroyed, artefacts, the ships captured, plundered and sunk)
// and one icon per hostage held, its tool tip naming the captain and his nation. The artefacts'
// button opens the artefact display on the highest one the player owns, browsing his artefacts,
// with the logbook hidden until the display closes.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <memory>

namespace NVelLib {
class CButton;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib
class CArtifactDisplay;
class ITownMenu;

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

    // The town menu that opens the artefact display; without one the button does nothing.
    void SetGameMenu(ITownMenu* menu) { m_menu = menu; }
    // The button's click: the display on the highest artefact of bits 0-19 the player owns;
    // nothing without one or while a display is open.
    void ShowArtefacts();
    CArtifactDisplay* Display() const { return m_display; }
    // The artefact the button opens for a set: its highest of bits 0-19, or -1.
    static std::int32_t ArtefactToShow(std::uint32_t set);

    // The play time's text: hours and minutes of the seconds.
    static std::u16string PlayTimeText(std::uint64_t seconds);

private:
    void BuildHostageIcons();
    void OnArtefactDisplayClosed();
    void ForgetDisplay();

    NVelLib::CTextBoxEx* m_cells[CELLS] = {};
    NVelLib::CTextBox* m_ships[SHIP_CELLS] = {};
    NVelLib::CButton* m_artefacts = nullptr;
    NVelLib::CStatic* m_hostageTemplate = nullptr;
    int m_hostages = 0;
    ITownMenu* m_menu = nullptr;
    CArtifactDisplay* m_display = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
