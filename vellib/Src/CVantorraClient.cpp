/*
 * Brings up a client with the engine and its managers, runs the work of each frame, delivers
 * events, switches between cursor kinds and takes everything down again. Init creates what the
 * frame methods need, and Exit ends it. A frame ticks the clock, advances the timers, drains the
 * input and then draws or keeps the picture. m_frameClocksRun records that the steps before
 * drawing were done already, so that they are not repeated in the same frame.
 */
#include "Src/CVantorraClient.h"

#include "Src/CClipper.h"
#include "Src/CContextManager.h"
#include "Src/CDrawable.h"
#include "Src/CFrameClock.h"
#include "Src/CIMHandler.h"
#include "Src/CInputQuery.h"
#include "Src/CTTipManager.h"
#include "Src/CTimerManager.h"
#include "Src/CWindowManager.h"
#include "Src/CWorldManager.h"
#include "Src/VelLibEngine.h"

namespace NVelLib {

CAPExceptionInitFailed::CAPExceptionInitFailed(const char* stage)
    : NOrvane::CException(0x564C006E, "2d Lib Application Initialization failed")
{
    AddInfo("stage", "%s", stage ? stage : "");
}

CVantorraClient::CVantorraClient()
{
    // Until the engine manager hands over its settings, the library's defaults.
    m_parameters[0] = 800;
    m_parameters[1] = 600;
    m_parameters[7] = 1;
}

CVantorraClient::~CVantorraClient()
{
    DeleteManagers();
}

// Each pointer is nulled after its delete, so the destructor may call this again after Exit, and
// RunFrameClocks can see that the client has ended.
void CVantorraClient::DeleteManagers()
{
    delete m_pClipper;
    m_pClipper = nullptr;
    delete m_pFrameClock;
    m_pFrameClock = nullptr;
    delete m_pWindowManager;
    m_pWindowManager = nullptr;
    delete m_pTimerManager;
    m_pTimerManager = nullptr;
    delete m_pTTipManager;
    m_pTTipManager = nullptr;
    if (m_pWorldManager) {
        m_pWorldManager->DeInit();
        delete m_pWorldManager;
        m_pWorldManager = nullptr;
    }
}

// A throw from a failed stage leaves the managers made so far in place until Exit or the
// destructor deletes them.
void CVantorraClient::Init()
{
    if (g_pContextMgr) {
        g_pContextMgr->RegisterClient(this);
        g_pContextMgr->SetCurrentContext(this);
    }
    EnterVantorraEngine(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_DEFAULT, 1, 0,
                        &g_pEngineErrorFactory, &g_pEngineDevice, &g_pRenderer2D, &g_pRenderer3D, &g_pEngineResMgr,
                        &g_pEngineObjectFactory, &g_pEngineSpare, 1);
    LoadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird);
    m_pTTipManager = new CTTipManager;
    m_pTimerManager = new CTimerManager;
    m_pWindowManager = new CWindowManager;
    m_pFrameClock = new CFrameClock;
    m_pClipper = new CClipper;
    m_pWorldManager = new CWorldManager;
    if (!MDInit())
        throw CAPExceptionInitFailed("Machine dependant initialization failed");
    if (!m_pWindowManager->Init())
        throw CAPExceptionInitFailed("Windowmanager initialization failed");
    if (!m_pWorldManager->Init())
        throw CAPExceptionInitFailed("Worldmanager initialization failed");
    if (!m_pTTipManager->AddTTipGroup(DEFAULT_TTIP_GROUP))
        throw CAPExceptionInitFailed("Tootipmanager initialization failed");
    m_pFrameClock->Reset();
    AppInit();
    m_cursorType = CT_WINDOWS;
    m_pWindowManager->ShowCursor(false);
    // The guard ends the loop when an override never reports the cursor as shown; the other cursor
    // loops are bounded the same way.
    for (int guard = 0; guard < 1024 && !MDIsCursorShown(); ++guard)
        MDShowCursor();
}

void CVantorraClient::Exit()
{
    if (g_pContextMgr)
        g_pContextMgr->SetCurrentContext(this);
    // AppExit comes first, while the managers it may use still exist; they are deleted before the
    // engine is released.
    AppExit();
    if (m_pTTipManager)
        m_pTTipManager->RemoveTTipGroup(DEFAULT_TTIP_GROUP);
    MDExit();
    DeleteManagers();
    UnloadKPXPlayer(&g_pKPXFirst, &g_pKPXSound, &g_pKPXThird);
    ReleaseVantorraEngine();
    if (g_pContextMgr)
        g_pContextMgr->UnregisterClient(this);
}

void CVantorraClient::Enter()
{
    if (g_pContextMgr)
        g_pContextMgr->SetCurrentContext(this);
    if (m_pIMHandler)
        m_pIMHandler->Activate();
}

void CVantorraClient::Leave()
{
    // Undoes Enter in reverse order: the handler is deactivated while this client is still the
    // current context.
    if (m_pIMHandler)
        m_pIMHandler->Deactivate();
    if (g_pContextMgr)
        g_pContextMgr->SetCurrentContext(nullptr);
}

bool CVantorraClient::RunFrameClocks()
{
    if (!m_pFrameClock || !m_pTimerManager || !m_pWindowManager)
        return false;
    if (m_pFrameClock->LastFrameTime() == 0xFFFFFFFFu)
        m_pFrameClock->Reset();
    // The tick must come before Advance, which takes the clock's last frame time. Timer events are
    // delivered before the input of the same frame.
    m_pFrameClock->Tick();
    m_pTimerManager->Advance(m_pFrameClock->LastFrameTime());
    InputProcessor();
    // A handler may end the client during the frame.
    return m_pWindowManager != nullptr;
}

void CVantorraClient::RunFrameWithoutDrawing()
{
    if (!m_frameClocksRun)
        RunFrameClocks();
    m_frameClocksRun = false;
}

// The flag stays set even when a posted event makes the answer false, so the Render that follows
// draws without advancing the timers twice.
bool CVantorraClient::RunFrameClocksFirst()
{
    const std::uint64_t posted = m_pTimerManager ? m_pTimerManager->PostedCount() : 0;
    m_frameClocksRun = RunFrameClocks();
    return m_frameClocksRun && (!m_pTimerManager || m_pTimerManager->PostedCount() == posted);
}

bool CVantorraClient::InputAtRest() const
{
    // A missing query counts as having nothing queued.
    for (CInputQuery* query : {m_pMouseQuery, m_pKeyboardQuery})
        if (query && query->GetNextTimeStamp() != CInputQuery::EndOfEvents)
            return false;
    return true;
}

void CVantorraClient::Render()
{
    const bool run = m_frameClocksRun || RunFrameClocks();
    // Cleared before drawing, so that an exception from DrawLoop cannot make the next frame skip
    // its clocks.
    m_frameClocksRun = false;
    if (!run || !m_pWindowManager)
        return;
    try {
        m_pWindowManager->DrawLoop();
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->AddSourceLocation(".\\Src\\VelVantorraClient", 530);
        throw;
    }
}

void CVantorraClient::Logic()
{
}

void CVantorraClient::Setup(PresentationParameters&)
{
}

void CVantorraClient::SetupChange(const PresentationParameters& parameters)
{
    for (int i = 0; i < 14; ++i)
        m_parameters[i] = parameters[i];
}

void CVantorraClient::OnExitResources()
{
    // With a null target the event reaches the client's filters only, and their answer is ignored.
    CDeviceResetEvent event(CEvent::EV_DEVICELOST);
    PostEvent(nullptr, &event);
}

void CVantorraClient::OnInitResources()
{
    CDeviceResetEvent event(CEvent::EV_DEVICERESTORED);
    PostEvent(nullptr, &event);
}

void CVantorraClient::OnBeginScene()
{
}
void CVantorraClient::OnEndScene()
{
}
void CVantorraClient::OnSizeChange(const int&, const int&)
{
}

CRect CVantorraClient::DisplaySize()
{
    return CRect(0, 0, DisplayYSize(), DisplayXSize());
}

int CVantorraClient::DisplayXSize() const
{
    return static_cast<int>(m_parameters[0]);
}

int CVantorraClient::DisplayYSize() const
{
    return static_cast<int>(m_parameters[1]);
}

void CVantorraClient::AppInit()
{
}
void CVantorraClient::AppExit()
{
}
bool CVantorraClient::MDInit()
{
    return true;
}
void CVantorraClient::MDExit()
{
}
bool CVantorraClient::MDIsCursorShown()
{
    return true;
}
void CVantorraClient::MDShowCursor()
{
}
void CVantorraClient::MDHideCursor()
{
}
bool CVantorraClient::HWIsCursorShown()
{
    return false;
}
bool CVantorraClient::HWSetCursor(const CursorHandle&)
{
    return true;
}
void CVantorraClient::HWShowCursor()
{
}
void CVantorraClient::HWHideCursor()
{
}

bool CVantorraClient::PostEvent(CObject* target, CEvent* event)
{
    if (!event)
        return false;
    if (!target)
        return target != this && FilterEvent(target, event);
    // A filter of the client may delete the target.
    const CLifeGuard alive(target);
    if (target != this && FilterEvent(target, event))
        return true;
    // False also when a filter deleted the target without taking the event.
    return alive.Alive() && target->EventHandler(event);
}

void CVantorraClient::HideAllCursors()
{
    if (m_pWindowManager)
        m_pWindowManager->ShowCursor(false);
    for (int guard = 0; guard < 1024 && MDIsCursorShown(); ++guard)
        MDHideCursor();
    for (int guard = 0; guard < 1024 && HWIsCursorShown(); ++guard)
        HWHideCursor();
}

void CVantorraClient::ShowCursorOfType(ECursorType type)
{
    // Each case shows one cursor and hides the other two; default covers CT_HARDWARE and any value
    // outside the enum.
    switch (type) {
    case CT_WINDOWS:
        if (m_pWindowManager)
            m_pWindowManager->ShowCursor(false);
        for (int guard = 0; guard < 1024 && HWIsCursorShown(); ++guard)
            HWHideCursor();
        for (int guard = 0; guard < 1024 && !MDIsCursorShown(); ++guard)
            MDShowCursor();
        break;
    case CT_SOFTWARE:
        if (m_pWindowManager)
            m_pWindowManager->ShowCursor(true);
        for (int guard = 0; guard < 1024 && MDIsCursorShown(); ++guard)
            MDHideCursor();
        for (int guard = 0; guard < 1024 && HWIsCursorShown(); ++guard)
            HWHideCursor();
        break;
    default:
        if (m_pWindowManager)
            m_pWindowManager->ShowCursor(false);
        for (int guard = 0; guard < 1024 && MDIsCursorShown(); ++guard)
            MDHideCursor();
        for (int guard = 0; guard < 1024 && !HWIsCursorShown(); ++guard)
            HWShowCursor();
        break;
    }
}

void CVantorraClient::ShowCursor(bool show)
{
    // Only going from 0 to 1 or from 1 to 0 touches the cursors: after two shows, one hide leaves
    // the count at 1 and the cursor visible, and the second hides it. A hide at 0 goes to -1, so
    // the next show only gets back to 0 and shows nothing.
    if (show) {
        if (++m_cursorShowCount == 1)
            ShowCursorOfType(m_cursorType);
    } else {
        if (--m_cursorShowCount == 0)
            HideAllCursors();
    }
}

void CVantorraClient::ActivateCursor(ECursorType type)
{
    if (type == CT_SOFTWARE) {
        // The window manager's answer decides whether the software cursor can be used. When it is
        // false, or there is no window manager, the type falls back to CT_WINDOWS and the other
        // two cursors are left as they are.
        const bool has = m_pWindowManager && m_pWindowManager->ShowCursor(IsCursorShown());
        if (!has) {
            m_cursorType = CT_WINDOWS;
            return;
        }
        for (int guard = 0; guard < 1024 && MDIsCursorShown(); ++guard)
            MDHideCursor();
        for (int guard = 0; guard < 1024 && HWIsCursorShown(); ++guard)
            HWHideCursor();
        m_cursorType = CT_SOFTWARE;
        return;
    }
    if (IsCursorShown())
        ShowCursorOfType(type);
    else
        HideAllCursors();
    // Kept even while the cursor is hidden, so that the next show brings up this kind.
    m_cursorType = type;
}

void CVantorraClient::SetCursor(const CursorHandle& cursor)
{
    HWSetCursor(cursor);
}

void CVantorraClient::SetCursor(const CResPtr<RT_CURSOR, CCursor>& cursor)
{
    if (m_pWindowManager)
        m_pWindowManager->SetCursor(cursor);
}

void CVantorraClient::InputProcessor()
{
    // Both stamps are read again on each turn, since a query changes what is waiting; the limit of
    // 1048576 turns keeps one frame from looping forever.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        const unsigned long mouse = m_pMouseQuery ? m_pMouseQuery->GetNextTimeStamp() : CInputQuery::EndOfEvents;
        const unsigned long keys = m_pKeyboardQuery ? m_pKeyboardQuery->GetNextTimeStamp() : CInputQuery::EndOfEvents;
        if (mouse == CInputQuery::EndOfEvents && keys == CInputQuery::EndOfEvents)
            return;
        // The older input goes first: with the mouse at 120 and the keys at 115 the keyboard is
        // queried, and at equal stamps the mouse is. EndOfEvents is tested separately, so the
        // order does not depend on its value.
        if (keys != CInputQuery::EndOfEvents && (mouse == CInputQuery::EndOfEvents || keys < mouse))
            m_pKeyboardQuery->QueryDevice();
        else
            m_pMouseQuery->QueryDevice();
    }
}

}  // namespace NVelLib
