// The help window of the town menu: the town shortcuts with their keys and the general, dialog and
// sea-battle controls, shown while the help key is held. A running clock stands while it is shown.
#pragma once

#include <memory>

class CBaseControl;

class CMenuHelpWindow {
public:
    static constexpr const char* SCREEN = "INGAME_HILFE_FENSTER_800x600.screen";

    CMenuHelpWindow();
    ~CMenuHelpWindow();
    CMenuHelpWindow(const CMenuHelpWindow&) = delete;
    CMenuHelpWindow& operator=(const CMenuHelpWindow&) = delete;

    // On show: the window at the layout's help place, the clock stopped when it runs; a second
    // show changes nothing. On hide: the window goes and a clock this stopped runs again. A window
    // that cannot be built is logged and leaves the clock as it was.
    void Show(bool show);
    CBaseControl* Window() const { return m_help.get(); }

private:
    std::unique_ptr<CBaseControl> m_help;
    bool m_stoppedClock = false;
};
