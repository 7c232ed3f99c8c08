// The duel's mode of the in-game screen (view mode 6): it puts the fencing view on the whole
// display, starts it for the duel, hands it the player's mouse presses (left press 0, other
// buttons 2) and keys (the keypad's digits attack the nine target cells as they lie on the keypad,
// Space or 0 parries), shows the duel help for the first three duels of a program run and lets
// the fight begin when it is closed, and shuts the view down when the mode goes.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CFencingView;
class ITownMenu;

class CFencingMode : public CBaseControl {
public:
    explicit CFencingMode(ITownMenu* menu) : m_menu(menu) {}
    ~CFencingMode() override;

    // Makes the full-display "FencingView" and sets it up.
    void Create(NVelLib::CObject* parent) override;
    void CreateFromTemplate(const std::string&, NVelLib::CObject*) override {}
    void Destroy() override;
    void Show(bool visible) override;

    // Starts the view for the battle (another handle type counts as none) and shows it.
    void Start(CObjectHandle battle);
    // The duel help for the first three duels of the run; afterwards the fight begins at once.
    void OnEnter();
    // The view reports the duel over without a duel to tell.
    bool IsViewDone() const;
    CFencingView* View() const;
    CBattleHandle GetBattle() const { return m_battle; }

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // A key press of the duel; true when it was one of the duel's keys.
    bool OnKey(unsigned key);

    // Duels entered in this run of the program.
    static std::uint16_t DuelsEntered();
    static void ResetDuelsEntered();

private:
    ITownMenu* m_menu;
    CBattleHandle m_battle;
    bool m_filtering = false;
    bool m_captured = false;
};
