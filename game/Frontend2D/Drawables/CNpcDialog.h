// The dialog with a town character: a generic dialog of style 1 (round up off) that starts the
// character's conversation, shows its current page with the panels of its kind, and hands back
// what the player chooses there. This class holds the hand-over: starting the dialog, passing a
// town chosen on the map panel to the character and rebuilding the dialog from its next page,
// writing the amount panel's number into its edit box, and the reset that gives the hot keys back.
// The panels themselves (BuildPanels) are the dialog screens' own; here they are a hook.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NVelLib {
class CDrawable;
class CEditBox;
}  // namespace NVelLib
class CNPC;

class CNpcDialog : public CGenericDialog {
public:
    CNpcDialog();
    ~CNpcDialog() override;

    // Stores the character, builds the dialog (style 1, no round up), starts the character's
    // dialog, builds the panels and takes the panels' height when it is above 0.
    virtual void CreateForNpc(CNPC* npc, NVelLib::CObject* parent);
    // The character's dialog with the player's trader; its throw (no active player) passes on.
    void StartNpcDialog();
    // The index as a byte to the character's choice, then the dialog rebuilt from its new page.
    void OnMapTownChosen(int town);
    // The amount without grouping into the amount panel's edit box; nothing without the panel.
    void UpdateAmountText();
    // The generic dialog's reset, the hot keys on again, the buttons and panels gone, the
    // character forgotten.
    void Reset() override;
    // The buttons, then every panel destroyed.
    void RemoveButtons() override;
    // Adds the character's page and the panels of its dialog kind.
    virtual void BuildPanels() {}
    // The height the panels need (0: the dialog keeps its own).
    virtual std::int32_t PanelsHeight() const { return 0; }

    CNPC* Npc() const { return m_npc; }
    void SetAmount(std::int32_t amount) { m_amount = amount; }
    std::int32_t Amount() const { return m_amount; }
    // The amount panel's edit box (the control "NGE_Edit"), or null when the page has none.
    void SetAmountEdit(NVelLib::CEditBox* edit);
    NVelLib::CEditBox* AmountEdit() const;
    // A panel the dialog owns until RemoveButtons destroys it.
    void AddPanel(NVelLib::CDrawable* panel);
    std::size_t PanelCount() const { return m_panels.size(); }

private:
    CNPC* m_npc = nullptr;
    std::int32_t m_amount = 0;
    NVelLib::CEditBox* m_amountEdit = nullptr;
    std::weak_ptr<void> m_amountEditAlive;
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> m_panels;
};
