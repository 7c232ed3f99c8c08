#include "app/CStartMenu.h"

#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/C3DHarbourScene.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/TextFormat.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include "app/CApplication.h"
#include "app/CMainGame.h"
#include "app/CStartMenuBackdrop.h"
#include "app/CVantorraManager.h"
#include "app/Entry.h"
#include "screens/menu/CMainMenu.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CPluginStreams.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CUserFiles.h"
#include "services/Helpers.h"

#include "Src/VelLibGlobals.h"

#include "Support/CIniFile.h"
#include "Support/CSoundEffect.h"

#include "KPX.h"
#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"
#include "Win32Imm.h"
#include "Win32System.h"
#include "Win32Window.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

CStartMenu* g_startMenu = nullptr;

constexpr const char* kSoundDriver = "KPX.Miles";
constexpr std::uint32_t kDriverSettingsSize = 528;

// The driver's settings: the folder "." in bytes 0-511, then rate 22500, 16 bits, stereo and
// 64 channels.
void MakeDriverSettings(unsigned char (&block)[kDriverSettingsSize])
{
    std::memset(block, 0, sizeof block);
    block[0] = '.';
    const auto put = [&block](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(512, 22500);
    put(516, 16);
    block[520] = 1;
    put(524, 64);
}

void InitModule(std::ostream& stream)
{
    stream << "Startmenu init...\n";
    if (!GetApplication().AddArchives())
        throw NOrvane::CException(0, "Error loading archives!");
    NOrvane::PluginManager().Register<CStartMenu>("StartMenu", &GetStartMenu());
    GetVantorraManager().AddClient("StartMenu", &GetStartMenu());
    if (!g_pHotKeys)
        g_pHotKeys = new CHotKeyTable;
}

void ExitModule()
{
    if (g_pHotKeys) {
        g_pHotKeys->Clear();
        delete g_pHotKeys;
        g_pHotKeys = nullptr;
    }
    NOrvane::PluginManager().Unregister("StartMenu");
    GetVantorraManager().RemoveClient("StartMenu");
    delete g_startMenu;
    g_startMenu = nullptr;
}

const bool g_registered = NOrvane::RegisterDelayedInitialization(
    InitModule, ExitModule,
    "StartMenu: VelLib, VantorraExtension, Mission, WebInterface, VantorraManager, Application");

void DeleteRunPicture()
{
    try {
        const std::string path = GetUserFiles().FilePath(CUserFiles::RUN) + "1.bmp";
        std::remove(path.c_str());
    } catch (const NOrvane::CException&) {
    }
}

}  // namespace

CStartMenu& GetStartMenu()
{
    (void)g_registered;
    if (!g_startMenu)
        g_startMenu = new CStartMenu;
    return *g_startMenu;
}

CStartMenu* CStartMenu::Existing()
{
    return g_startMenu;
}

void CStartMenu::StopPlayer()
{
    if (!m_kpxModule)
        return;
    void* music = m_musicSound;
    void* player = m_player;
    const auto exitFn = reinterpret_cast<ExitKPXPlayerFn>(GetProcAddress(m_kpxModule, "ExitKPXPlayer"));
    if (exitFn && exitFn(&music, &m_effectsSound, &player))
        FreeLibrary(m_kpxModule);
    m_kpxModule = nullptr;
    m_musicSound = nullptr;
    m_effectsSound = nullptr;
    m_player = nullptr;
}

namespace {

// The menus reach the program's states only through their hooks: the music manager's channel 0,
// the engine manager's switch, the window's close and the main game's clock.
void InstallMenuHooks()
{
    CMainMenu::SHooks& h = CMainMenu::Hooks();
    h.musicVolume = [] {
        const int v = GetMusicManager()->GetGroupVolume(0);
        return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    h.setMusicVolume = [](std::uint8_t v) { GetMusicManager()->SetChannelVolume(0, v); };
    h.stopMusic = [] { GetMusicManager()->Stop(false); };
    h.switchTo = [](const char* state) { GetVantorraManager().SwitchTo(state); };
    h.quit = [] {
        if (HWND window = GetApplication().GetWindow())
            NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
    };
    h.quitFailed = [] {
        SetExitFailure();
        if (HWND window = GetApplication().GetWindow())
            NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
    };
    h.runGame = [] { GetMainGame().RunGame(); };
    h.stopGame = [] { GetMainGame().StopGame(); };
    h.gameRunning = [] { return GetMainGame().IsRunning(); };
    h.gameActive = [] { return GetMainGame().IsGameActive(); };
    h.leaveGame = [] { GetMainGame().Leave(); };
    h.rebuildGameView = [] { GetMainGame().RebuildViewAfterLoad(); };
}

}  // namespace

void CStartMenu::Init()
{
    CW32VantorraClient::Init();
    ShowCursor(true);
    // The input method of the main window: its status window open from the start.
    if (HWND window = GetVantorraManager().GetWindow())
        m_imeWindow = ImmGetDefaultIMEWnd(window);
    if (m_imeWindow)
        SendImeMessage(m_imeWindow, WM_IME_CONTROL, IMC_OPENSTATUSWINDOW, 0);
    InstallMenuHooks();
    // The game's drawable types 100-134 whose classes exist, before any screen file is loaded.
    m_registeredTypes =
        NVelLib::g_pDrawableFab != nullptr ? NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab) : 0;
    // The 27 shortcuts with their default keys; the screens bind their actions.
    if (g_pHotKeys)
        g_pHotKeys->InstallDefaults(this);
    // Without sound the music's settings are not needed: a music.ini that cannot be read then
    // only leaves the game without music.
    try {
        GetMusicManager()->Init();
    } catch (const NOrvane::CException& e) {
        using HeardFn = bool (*)();
        const auto heard =
            m_kpxModule ? reinterpret_cast<HeardFn>(GetProcAddress(m_kpxModule, "KPXAudioIsHeard")) : nullptr;
        if (heard && heard())
            throw;
        NOrvane::Log().Write(
            1, ("StartMenu: the sound is off and music/music.ini is not read: " + e.GetText() + "\n").c_str());
    }
    GetSfxManager().Init();
    NVelLib::CIniFile music;
    music.LoadRes("music/music.ini", nullptr);
    GetSfxManager().SetMasterVolume(static_cast<int>(music.GetPrivateProfileIntA("DefaultVol", "Sound", 80)));
    if (g_GameOptions.Load())
        g_GameOptions.Apply();
    else if (!g_GameOptions.loadFault.empty())
        NOrvane::Log().Write(1, ("StartMenu: options.dat cannot be read (" + g_GameOptions.loadFault +
                                 "); the default options are used\n")
                                    .c_str());
    DeleteRunPicture();
    ApplyLocaSettings();
    m_lastSfxUpdate = 0;
}

void CStartMenu::ApplyLocaSettings()
{
    NVelLib::CIniFile game;
    if (game.LoadRes("scripts\\game.ini", nullptr) && game.GetPrivateProfileIntA("Loca", "UseAsian", 0) != 0)
        NVelLib::CTextBoxEx::IsAsian(true);
}

void CStartMenu::AppInit()
{
    if (!m_kpxModule) {
        // Our own reference, whether the library had loaded it already or not.
        m_kpxModule = LoadLibraryA(NVelLib::kMediaModule);
        if (!m_kpxModule) {
            NOrvane::Log().Write(1, "StartMenu: no media plug-in, the game runs without sound\n");
            return;
        }
    }
    void* music = nullptr;
    void* player = nullptr;
    const auto init = reinterpret_cast<InitKPXPlayerFn>(GetProcAddress(m_kpxModule, "InitKPXPlayer"));
    if (!init || !init(&music, &m_effectsSound, &player)) {
        StopPlayer();
        NOrvane::Log().Write(1, "StartMenu: the media player did not start, the game runs without sound\n");
        return;
    }
    m_musicSound = static_cast<NKPX::ISound*>(music);
    m_player = static_cast<NKPX::IPlayer*>(player);
    NVelLib::CSoundEffect::EnableSound(true);
    if (!m_player)
        return;
    unsigned char settings[kDriverSettingsSize];
    MakeDriverSettings(settings);
    const HWND window = GetVantorraManager().GetWindow();
    if (!m_player->OpenDriver(window, kSoundDriver, settings, kDriverSettingsSize))
        throw NOrvane::CException(0, "Couldn't initialize Sound!");
    // Which device the player hears, or why none.
    using AudioStatusFn = void (*)(char*, std::size_t);
    if (const auto status = reinterpret_cast<AudioStatusFn>(GetProcAddress(m_kpxModule, "KPXAudioStatus"))) {
        char text[256] = {};
        status(text, sizeof text);
        NOrvane::Log().Write(4, (std::string("Sound: ") + text + "\n").c_str());
    }
    m_player->SetArchive(static_cast<std::uintptr_t>(NVelLib::ArchiveContainer()));
    GetEffectStreams().SetMasterLevel(100);
    GetMusicStreams().SetMasterLevel(100);
}

void CStartMenu::AppExit()
{
    StopPlayer();
}

void CStartMenu::Exit()
{
    // The layout screens loaded on Enter go with this state's drawables (a crash skips Leave).
    NResolutionLayout::UnloadResolutionLayouts();
    g_GameOptions.Capture();
    if (!g_GameOptions.Save())
        NOrvane::Log().Write(1, "StartMenu: options.dat could not be written\n");
    if (m_menu) {
        m_menu->Close();
        delete m_menu;
        m_menu = nullptr;
    }
    if (m_backdrop) {
        m_backdrop->Destroy();
        m_backdrop = nullptr;
    }
    GetMusicManager()->Reset();
    DestroyMusicManager();
    GetSfxManager().Clear();
    DeleteRunPicture();
    CW32VantorraClient::Exit();
}

void CStartMenu::Enter()
{
    m_pictureDrawn = false;
    CW32VantorraClient::Enter();
    // The interface's number formats, symbols and separators of the tables loaded now.
    LoadFormatTexts();
    if (g_pApplication)
        g_pApplication->SetCursor(155);
    if (!m_backdrop) {
        m_backdrop = new CStartMenuBackdrop(static_cast<int>(m_parameters[0]), static_cast<int>(m_parameters[1]));
        m_backdrop->Create();
    } else {
        m_backdrop->Show(true);
    }
    // The menu's music (the controller's start in the start menu).
    GetMusicManager()->SetMode(CMusicManager::MAIN_MENU);
    GetMusicManager()->Start();
    // The layout of the display's resolution places the menu's pages and its dialogs.
    try {
        NResolutionLayout::LoadResolutionLayout(NResolutionLayout::GetResolutionLayoutIndex());
    } catch (const NOrvane::CException& e) {
        NOrvane::Log().Write(1, (std::string("StartMenu: layout: ") + e.what() + "\n").c_str());
    }
    // The menu's stage shows the harbour scene; the backdrop stays only when the menu cannot open.
    if (!m_menu)
        m_menu = new CMainMenu;
    try {
        m_menu->Open(false, true, true);
        m_backdrop->Show(false);
    } catch (const NOrvane::CException& e) {
        // Without its menu the game cannot start: the player is told what is missing, and the
        // program ends with the failure status instead of standing before an empty screen.
        std::string text = std::string("The start menu cannot be shown: ") + e.what();
        for (const auto& [key, value] : e.GetInfos())
            if (key == "resource-filename" || key == "file")
                text += " ('" + value + "')";
        NOrvane::Log().Write(1, ("StartMenu: the menu could not be opened: " + text + "\n").c_str());
        m_menu->Close();
        MessageBoxA(GetVantorraManager().GetWindow(), text.c_str(), "Tidemark 2", MB_OK);
        SetExitFailure();
        if (HWND window = GetVantorraManager().GetWindow())
            NWin32::PostWindowMessage(window, WM_CLOSE, 0, 0);
    }
    if (!m_imeScreen)
        m_imeScreen = CreateInputMethodScreen("StartMenu");
    m_entered = true;
}

void CStartMenu::Leave()
{
    m_pictureDrawn = false;
    DestroyDrawable(m_imeScreen);
    if (m_menu)
        m_menu->Close();
    NResolutionLayout::UnloadResolutionLayouts();
    if (m_backdrop)
        m_backdrop->Show(false);
    // The format texts held for this state's tables go with it; the next state holds its own.
    ForgetFormatTexts();
    CW32VantorraClient::Leave();
    m_entered = false;
}

void CStartMenu::Logic()
{
    SetSoundActive(m_soundActive, IsGameWindowActive());
    const std::uint32_t now = timeGetTime();
    GetMusicManager()->Update();
    GetSfxManager().Update(m_lastSfxUpdate == 0 ? 0 : static_cast<int>(now - m_lastSfxUpdate));
    m_lastSfxUpdate = now == 0 ? 1 : now;
    if (m_menu)
        m_menu->Update();
    CW32VantorraClient::Logic();
}

void CStartMenu::Render()
{
    m_pictureDrawn = RenderOrRedFrame("StartMenu", [this] { CW32VantorraClient::Render(); });
    m_messagesDrawn = MessageCount();
    if (C3DHarbourScene* scene = m_menu ? m_menu->HarbourScene() : nullptr)
        scene->EndFrame();
}

bool CStartMenu::KeepsPicture()
{
    if (!m_pictureDrawn || !m_entered || MessageCount() != m_messagesDrawn || !InputAtRest() || !m_menu ||
        !m_menu->IsAtRest())
        return false;
    // A timer's event may change what a drawable shows; the frame is drawn then.
    if (!RunFrameClocksFirst() || MessageCount() != m_messagesDrawn || !m_menu || !m_menu->IsAtRest())
        return false;
    // The harbour moves on in this frame either way; when it moved, the frame's draw shows it.
    C3DHarbourScene* scene = m_menu->HarbourScene();
    if (scene && scene->IsSetUp() && scene->Advance())
        return false;
    if (scene)
        scene->EndFrame();
    return true;
}

void CStartMenu::Setup(PresentationParameters& parameters)
{
    CW32VantorraClient::Setup(parameters);
    parameters[0] = 1024;
    parameters[1] = 768;
    parameters[10] |= 1u;
    const std::uint32_t mode = GetApplication().DisplayMode();
    parameters[7] = mode != 0 ? 1 : 0;
    parameters[13] = mode;
}

void CStartMenu::OnExitResources()
{
    m_pictureDrawn = false;
    CW32VantorraClient::OnExitResources();
    GetExtLoader().OnDeviceLost();
}

void CStartMenu::OnInitResources()
{
    m_pictureDrawn = false;
    CW32VantorraClient::OnInitResources();
    GetExtLoader().OnDeviceRestored();
}
