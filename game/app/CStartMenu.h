// The game state "StartMenu": current whenever no game runs. Its module start adds the data
// archives; its Init registers the game's drawable types, loads and applies the options; its Exit
// saves them.
#pragma once

#include "Src/CW32VantorraClient.h"

class CMainMenu;
class CStartMenuBackdrop;

class CStartMenu : public NVelLib::CW32VantorraClient {
public:
    // Names of the game's drawable types 100-134, in id order.
    static const char* const DrawableTypes[35];

    void Init() override;
    void Exit() override;
    void Enter() override;
    void Leave() override;
    void Logic() override;
    void Render() override;
    void Setup(PresentationParameters& parameters) override;
    void OnExitResources() override;
    void OnInitResources() override;
    void AppInit() override {}
    void AppExit() override {}

    bool IsEntered() const { return m_entered; }
    // The menu controller: created on the first Enter, opened on every Enter, closed on Leave.
    CMainMenu* Menu() const { return m_menu; }
    // Drawable types registered by Init (those whose classes exist).
    int RegisteredTypes() const { return m_registeredTypes; }

private:
    CStartMenuBackdrop* m_backdrop = nullptr;
    CMainMenu* m_menu = nullptr;
    bool m_entered = false;
    int m_registeredTypes = 0;
    std::uint32_t m_lastSfxUpdate = 0;
    bool m_soundActive = true;
};

CStartMenu& GetStartMenu();
