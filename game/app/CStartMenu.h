// The game state "StartMenu": current whenever no game runs. Its module start adds the data
// archives; its Init registers the game's drawable types, loads and applies the options; its Exit
// saves them.
#pragma once

#include "Src/CW32VantorraClient.h"

#include <cstdint>

namespace NKPX {
class IPlayer;
class ISound;
}  // namespace NKPX

namespace NVelLib {
class CDrawable;
}

class CMainMenu;
class CStartMenuBackdrop;

class CStartMenu : public NVelLib::CW32VantorraClient {
public:
    void Init() override;
    void Exit() override;
    void Enter() override;
    void Leave() override;
    void Logic() override;
    void Render() override;
    // The idle start page keeps its last picture while nothing it shows changes: no window
    // message since it was drawn, no input or timer waiting, the menu at rest and the harbour
    // without a step or a gull's coming or going this frame.
    bool KeepsPicture() override;
    void Setup(PresentationParameters& parameters) override;
    void OnExitResources() override;
    void OnInitResources() override;
    // Starts the media plug-in's player and opens its sound driver (the library's Init ends
    // with it); "Couldn't initialize Sound!" when the driver does not open. Without the plug-in
    // the game runs silent.
    void AppInit() override;
    // Stops the player again (the library's Exit begins with it).
    void AppExit() override;

    // Asian text handling (character layout) for every text box when "scripts\game.ini" says
    // [Loca] UseAsian not 0; a missing file leaves it off.
    static void ApplyLocaSettings();

    bool IsEntered() const { return m_entered; }
    // The menu controller: created on the first Enter, opened on every Enter, closed on Leave.
    CMainMenu* Menu() const { return m_menu; }
    // Drawable types registered by Init (those whose classes exist).
    int RegisteredTypes() const { return m_registeredTypes; }

    // What AppInit got from the media plug-in: its music sound object, its effects sound object
    // and its player; null while the plug-in is not started.
    NKPX::ISound* MusicSound() const { return m_musicSound; }
    NKPX::ISound* EffectsSound() const { return m_effectsSound; }
    NKPX::IPlayer* Player() const { return m_player; }
    // The main window's input-method window as Init found it (null before); the program's end
    // opens its status window once more.
    HWND ImeWindow() const { return m_imeWindow; }
    // The start menu while it exists (its module made it and has not ended yet), else null.
    static CStartMenu* Existing();

private:
    // Ends the player's start and lets the plug-in's library go when the plug-in agrees.
    void StopPlayer();

    CStartMenuBackdrop* m_backdrop = nullptr;
    NVelLib::CDrawable* m_imeScreen = nullptr;
    CMainMenu* m_menu = nullptr;
    bool m_entered = false;
    int m_registeredTypes = 0;
    std::uint32_t m_lastSfxUpdate = 0;
    bool m_soundActive = true;
    // A picture of the state drawn, and the window messages there had been by then.
    bool m_pictureDrawn = false;
    std::uint64_t m_messagesDrawn = 0;
    // The media plug-in library, held from AppInit to AppExit, and what its start handed out.
    HMODULE m_kpxModule = nullptr;
    NKPX::ISound* m_musicSound = nullptr;
    NKPX::ISound* m_effectsSound = nullptr;
    NKPX::IPlayer* m_player = nullptr;
    HWND m_imeWindow = nullptr;
};

CStartMenu& GetStartMenu();
