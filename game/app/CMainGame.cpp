#include "app/CMainGame.h"

#include "app/CApplication.h"
#include "app/CMusicManager.h"
#include "app/CQuestionPopups.h"
#include "app/CSfxManager.h"
#include "app/CTM2ExtLoader.h"
#include "app/CVantorraManager.h"

#include "Simulation/Events/CRTEventSystem.h"
#include "Synchronisation/CGameFlow.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <ostream>

namespace {

CMainGame* g_mainGame = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "CMainGame init...\n";
    GetVantorraManager().AddClient("MainGame", &GetMainGame());
}

void ExitModule()
{
    GetVantorraManager().RemoveClient("MainGame");
    delete g_mainGame;
    g_mainGame = nullptr;
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "MainGame: VantorraManager, Application");

}  // namespace

CMainGame& GetMainGame()
{
    (void)g_registered;
    if (!g_mainGame)
        g_mainGame = new CMainGame;
    return *g_mainGame;
}

void CMainGame::Init()
{
    CW32VantorraClient::Init();
    GetQuestionPopups().Install(GetQuestionStore());
    ShowCursor(true);
}

void CMainGame::Exit()
{
    CW32VantorraClient::Exit();
}

void CMainGame::Enter()
{
    CW32VantorraClient::Enter();
    if (g_pApplication)
        g_pApplication->SetCursor(155);
    RunGame();
    m_gameActive = true;
    m_lastSfxUpdate = 0;
    // Until the in-game screen exists (it chooses sea map, town view and battle), a running game
    // has the sea map's music.
    GetMusicManager()->SetMode(CMusicManager::SEA_MAP);
    GetMusicManager()->Start();
}

void CMainGame::Leave()
{
    CW32VantorraClient::Leave();
    EndGame();
    m_gameActive = false;
}

void CMainGame::RunGame()
{
    g_GameFlow.Start();
}

void CMainGame::StopGame()
{
    g_GameFlow.SetFastForward(false);
    g_GameFlow.Stop();
}

bool CMainGame::IsRunning()
{
    return g_GameFlow.IsRunning();
}

void CMainGame::EndGame()
{
    StopGame();
    GetMusicManager()->Stop(false);
    g_GameFlow.Reset();
    if (CExtFeature* effects = GetExtLoader().CallFeature(12))
        effects->End();
}

void CMainGame::Logic()
{
    if (m_gameActive) {
        g_GameFlow.Frame();
        if (CRTEventSystem* rt = GetRTEventSystem())
            rt->Run();
        GetMusicManager()->Update();
        const std::uint32_t now = timeGetTime();
        GetSfxManager().Update(m_lastSfxUpdate == 0 ? 0 : static_cast<int>(now - m_lastSfxUpdate));
        m_lastSfxUpdate = now == 0 ? 1 : now;
    }
    CW32VantorraClient::Logic();
}

void CMainGame::Render()
{
    try {
        CW32VantorraClient::Render();
    } catch (NVantorra::IBaseException* e) {
        if (e) {
            NOrvane::Log().Write(1, (std::string("MainGame: ") + e->Text() + "\n").c_str());
            e->Release();
        }
    }
}

void CMainGame::Setup(PresentationParameters& parameters)
{
    parameters[0] = m_resolution == 1 ? 1280 : 1024;
    parameters[1] = m_resolution == 1 ? 1024 : 768;
    parameters[10] |= 1u;
    parameters[7] = g_DisplayMode != 0 ? 1 : 0;
    parameters[13] = g_DisplayMode;
}

void CMainGame::OnExitResources()
{
    CW32VantorraClient::OnExitResources();
    GetExtLoader().OnDeviceLost();
}

void CMainGame::OnInitResources()
{
    CW32VantorraClient::OnInitResources();
    GetExtLoader().OnDeviceRestored();
}
