/*
 * Runs the intro as a queue of file names that Logic empties through one video player. Enter fills
 * the queue; a Logic step does nothing until the player is finished, then starts the next file.
 * Input empties the queue and closes the player, so Logic finds nothing left and switches the
 * state. Leave undoes what Enter changed in the manager, the background and the cursor.
 */
#include "app/CIntro.h"

#include "app/CApplication.h"
#include "app/CVantorraManager.h"

#include "Src/CEvent.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"

#include <ostream>

namespace {

CIntro* g_intro = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "Intro init...\n";
    NOrvane::PluginManager().Register<CIntro>("Intro", &GetIntro());
    GetVantorraManager().AddClient("Intro", &GetIntro());
}

void ExitModule()
{
    // Both managers were given this raw pointer, so they let go of it before the delete.
    NOrvane::PluginManager().Unregister("Intro");
    GetVantorraManager().RemoveClient("Intro");
    delete g_intro;
    g_intro = nullptr;
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "Intro: VelLib, VantorraManager, Application");

}  // namespace

CIntro& GetIntro()
{
    (void)g_registered;
    if (!g_intro)
        g_intro = new CIntro;
    return *g_intro;
}

void CIntro::Enter()
{
    CW32VantorraClient::Enter();
    m_queue = {"videos/orvane.wmv", "videos/publisher.wmv", "videos/nvidia.wmv", "videos/intro.wmv"};
    if (g_pApplication)
        g_pApplication->SetBackgroundBitmap(nullptr);
    GetVantorraManager().SetActive(false);
    m_savedCursor = g_pApplication ? GetApplication().CurrentCursor() : 0;
    ::ShowCursor(0);
}

void CIntro::Logic()
{
    if (!m_player.IsFinished())
        return;
    if (m_queue.empty()) {
        GetVantorraManager().SwitchTo("StartMenu");
        return;
    }
    if (m_player.Open(m_queue.front().c_str())) {
        NOrvane::Log().Write(4, ("Intro: playing " + m_queue.front() + "\n").c_str());
        m_player.Run(g_pApplication ? g_pApplication->GetWindow() : nullptr);
    }
    // Popped whether or not it opened: a file that fails is skipped and the next step tries the
    // one after it.
    m_queue.pop_front();
}

// ShowCursor keeps a count, so the call here must match the one in Enter.
void CIntro::Leave()
{
    m_player.Close();
    GetVantorraManager().SetActive(true);
    if (g_pApplication) {
        g_pApplication->SetBackgroundBitmap("backdrop.bmp");
        if (m_savedCursor)
            g_pApplication->SetCursor(m_savedCursor);
    }
    ::ShowCursor(1);
    CW32VantorraClient::Leave();
}

void CIntro::Setup(PresentationParameters& parameters)
{
    parameters[0] = 1024;
    parameters[1] = 768;
    parameters[13] = 2;
}

void CIntro::MsgLButtonUp(const NVelLib::CPoint&)
{
    m_queue.clear();
    m_player.Close();
}

void CIntro::MsgKeyUp(unsigned, unsigned, unsigned)
{
    m_queue.clear();
    m_player.Close();
}

// A null event passes too.
bool CIntro::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    return event && event->Type() == NVelLib::CEvent::EV_MOUSEUP;
}
