// The sea chart a town character's map page opens: every town the sea map shows stands on it as a
// small button at its place, and up to four towns the character offers as choice buttons with a
// tool tip of the town's name and goods. A click on a choice tells the owner which of the four
// offers was taken; the quit button asks the owner to close the window. While the mouse is over
// the chart (not over the quit button) the chart's own tool tip, quick to show, takes the place
// of the game's; the game's comes back when the panel goes.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Towns/CTownData.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <vector>

namespace NVelLib {
class CDrawable;
class CTTipDrawable;
}  // namespace NVelLib
class CExTooltip;
class CIconButton;

class CNpcMapPanel : public CBaseControl {
public:
    static constexpr const char* SCREEN = "NPC_KARTE_800x600.screen";
    static constexpr int CHOICES = 4;
    // The map flag of the towns the sea map shows.
    static constexpr std::uint32_t SHOWN_ON_MAP = 0x200000;
    static constexpr unsigned long OWN_DELAY = 100;
    static constexpr unsigned long DEFAULT_DELAY = 1000;
    static constexpr int BORDER = 10;

    CNpcMapPanel();
    ~CNpcMapPanel() override;

    // The screen (without parent when null), the scale of the sea map, the town buttons, the own
    // tool tip, and the panel as event filter of the window manager. A missing control throws
    // the lookup error with its name.
    void Create(NVelLib::CObject* parent) override;
    // Reset, then the screen goes.
    void Destroy() override;
    void Update() override {}
    // The event filter removed, the own tool tip gone, the game's tool tip and delay given back.
    void Reset() override;
    // One choice button a town index that has an approach position, in slots 0-3.
    void ShowChoices(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3);
    void OnChoiceClicked(int slot);
    // Mouse moves switch the tool tip between the chart's and the game's; never consumed.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // The choice button of a slot, or null.
    CIconButton* ChoiceButton(int slot) const { return m_choices[std::size_t(slot)]; }
    const std::vector<CIconButton*>& TownButtons() const { return m_towns; }
    CIconButton* QuitButton() const { return m_quit; }
    CExTooltip* OwnTooltip() const { return m_ownTooltip; }

    sigc::signal<void(int)> townChosen;

private:
    void CreateTownButtons();
    void CreateTooltip();
    void UpdateTooltipOwner(const NVelLib::CPoint& mouse);
    // A copy of the template under the root, enabled and shown, centred on the sea-map position
    // and kept 10 pixels inside the right edge.
    CIconButton* PlaceCopy(CIconButton* source, const std::string& name, int x, int y);
    void SetChoiceTooltip(CIconButton* button, std::uint8_t town);

    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    CIconButton* m_choiceTemplate = nullptr;
    CIconButton* m_townTemplate = nullptr;
    CIconButton* m_quit = nullptr;
    NVelLib::CTTipDrawable* m_previousTooltip = nullptr;
    CExTooltip* m_ownTooltip = nullptr;
    unsigned long m_previousDelay = DEFAULT_DELAY;
    CTownDataList m_townRecords;
    std::vector<CIconButton*> m_towns;
    std::array<CIconButton*, CHOICES> m_choices{};
    bool m_filterInstalled = false;
};
