// The whole program as its entry starts it, in this process and headless: the engine's software
// framebuffer, every module, the string tables of "scripts", the (headless) window and the start
// menu state, on the demo data set; frames of the engine manager on the test clock, 20 ms each.
// For tests and benchmarks that use the program as a player does.
#pragma once

#include "app/CApplication.h"
#include "app/CIntro.h"
#include "app/CMainGame.h"
#include "app/CStartMenu.h"
#include "app/CVantorraManager.h"

#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"

#include "OrvaneCore.h"
#include "Win32Compat.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>

namespace NTestSupport {

class CHeadlessProgram {
public:
    static constexpr DWORD FRAME_MS = 20;

    explicit CHeadlessProgram(const char* dataFolder)
    {
        NWin32::SetTimeOverride(m_now);
        std::filesystem::current_path(dataFolder);
        EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0,
                            &NVelLib::g_pEngineErrorFactory, &NVelLib::g_pEngineDevice, &NVelLib::g_pRenderer2D,
                            &NVelLib::g_pRenderer3D, &NVelLib::g_pEngineResMgr, &NVelLib::g_pEngineObjectFactory,
                            &NVelLib::g_pEngineSpare, 1);
        std::ostringstream report;
        NOrvane::ExecuteInitialization(report);
        AddScriptDir("scripts", true);
        // A test that shut the program's engine manager down made it forget the states that the
        // modules' start registers once a process: the program's own are there again.
        CVantorraManager& manager = GetVantorraManager();
        const std::pair<const char*, NVelLib::CW32VantorraClient*> states[] = {
            {"Intro", &GetIntro()}, {"StartMenu", &GetStartMenu()}, {"MainGame", &GetMainGame()}};
        for (const auto& [name, state] : states)
            if (manager.FindClient(name) == nullptr)
                manager.AddClient(name, state);
        // Its shutdown also left painting off, as the intro's start does until the intro ends:
        // a program starts with painting on.
        manager.SetActive(true);
        GetApplication().CreateMainWindow(nullptr);
        manager.SwitchTo("StartMenu");
        Frame();
    }
    ~CHeadlessProgram()
    {
        RemoveScriptDir("scripts");
        GetApplication().Shutdown();
        std::ostringstream report;
        NOrvane::ExecuteFinalization(report);
        ReleaseVantorraEngine();
        NWin32::SetTimeOverride(std::nullopt);
    }
    CHeadlessProgram(const CHeadlessProgram&) = delete;
    CHeadlessProgram& operator=(const CHeadlessProgram&) = delete;

    void Frame()
    {
        m_now += FRAME_MS;
        NWin32::SetTimeOverride(m_now);
        GetVantorraManager().Frame();
    }
    // Frames until the condition holds or the limit is reached; the frames run.
    int Until(const std::function<bool()>& done, int limitFrames)
    {
        int n = 0;
        while (!done() && n < limitFrames) {
            Frame();
            ++n;
        }
        return n;
    }

private:
    DWORD m_now = 1000;
};

}  // namespace NTestSupport
