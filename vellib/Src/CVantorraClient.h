// A client of the library: one per game state, owning the managers of its context (window
// manager, timer manager, frame clock, clipper, world manager, tool-tip manager), starting and
// stopping them, running the library's work of one frame and delivering events.
#pragma once

#include "Src/CObject.h"
#include "Src/CRect.h"
#include "Support/CResPtr.h"

#include "OrvaneException.h"
#include "Vantorra.h"

#include <cstdint>

namespace NVelLib {

class CCursor;
class CWindowManager;
class CTimerManager;
class CFrameClock;
class CClipper;
class CWorldManager;
class CTTipManager;
class CInputQuery;
class CIMHandler;

// The start of a client failed at a stage (detail "stage").
class CAPExceptionInitFailed : public NOrvane::CException {
public:
    explicit CAPExceptionInitFailed(const char* stage);
};

class CVantorraClient : public CObject {
public:
    enum ECursorType : std::int32_t {
        CT_WINDOWS = 0,
        CT_SOFTWARE = 1,
        CT_HARDWARE = 2,
    };
    using PresentationParameters = std::uint32_t[14];
    using CursorHandle = NVantorra::CResrcButtler<NVantorra::IResrcCursor, NVantorra::RESRC_CURSOR, 0>;

    CVantorraClient();
    ~CVantorraClient() override;

    virtual void Init();
    virtual void Exit();
    virtual void Enter();
    virtual void Leave();
    virtual void Render();
    virtual void Logic();
    // Whether this frame may keep the picture of the last one instead of drawing it again:
    // never here; a client that knows what its drawables show may say so (with nothing waiting
    // for the input processor, InputAtRest, and no timer event in the frame,
    // RunFrameClocksFirst). The frame then runs RunFrameWithoutDrawing instead of Render.
    virtual bool KeepsPicture() { return false; }
    // What Render runs besides drawing: the frame clock, the timers and the input processor
    // (unless RunFrameClocksFirst ran them in this frame already).
    void RunFrameWithoutDrawing();
    virtual void Setup(PresentationParameters& parameters);
    virtual void SetupChange(const PresentationParameters& parameters);
    virtual void OnExitResources();
    virtual void OnInitResources();
    virtual void OnBeginScene();
    virtual void OnEndScene();
    virtual void OnSizeChange(const int& width, const int& height);
    virtual CRect DisplaySize();
    virtual int DisplayXSize() const;
    virtual int DisplayYSize() const;
    virtual void AppInit();
    virtual void AppExit();
    virtual bool MDInit();
    virtual void MDExit();
    virtual bool MDIsCursorShown();
    virtual void MDShowCursor();
    virtual void MDHideCursor();
    virtual bool HWIsCursorShown();
    virtual bool HWSetCursor(const CursorHandle& cursor);
    virtual void HWShowCursor();
    virtual void HWHideCursor();

    // Delivers at once: the client's filters first (unless the target is the client itself,
    // whose handler runs them), then the target's handler. A null target reaches the filters
    // only. True when a filter or the handler took the event.
    bool PostEvent(CObject* target, CEvent* event);
    // Counted show and hide of the cursor of the current kind.
    void ShowCursor(bool show);
    bool IsCursorShown() const { return m_cursorShowCount > 0; }
    void ActivateCursor(ECursorType type);
    ECursorType CursorType() const { return m_cursorType; }
    void SetCursor(const CursorHandle& cursor);
    // Hands the software cursor to the window manager.
    void SetCursor(const CResPtr<RT_CURSOR, CCursor>& cursor);
    // Drains the input queries in time order (both report no queued input).
    void InputProcessor();
    bool EventQueueProcessor() { return true; }

    CWindowManager* WindowManager() const { return m_pWindowManager; }
    CTimerManager* TimerManager() const { return m_pTimerManager; }
    CFrameClock* FrameClock() const { return m_pFrameClock; }
    CClipper* Clipper() const { return m_pClipper; }
    CWorldManager* WorldManager() const { return m_pWorldManager; }
    CTTipManager* ToolTipManager() const { return m_pTTipManager; }
    CInputQuery* MouseQuery() const { return m_pMouseQuery; }
    CInputQuery* KeyboardQuery() const { return m_pKeyboardQuery; }
    CIMHandler* IMHandler() const { return m_pIMHandler; }
    const std::uint32_t* Parameters() const { return m_parameters; }

protected:
    bool InputAtRest() const;
    // Runs the frame's clock, timers and input before the frame is drawn or kept (which then
    // do not run them again); false when a timer posted an event or the managers are gone.
    bool RunFrameClocksFirst();
    // Brings the three cursors into line with a shown cursor of the kind.
    void ShowCursorOfType(ECursorType type);
    void HideAllCursors();

    bool m_b3DPassActive = false;
    bool m_b2DSuspended = true;
    PresentationParameters m_parameters = {};
    std::int32_t m_cursorShowCount = 0;
    ECursorType m_cursorType = CT_WINDOWS;
    CWindowManager* m_pWindowManager = nullptr;
    CTimerManager* m_pTimerManager = nullptr;
    CFrameClock* m_pFrameClock = nullptr;
    CClipper* m_pClipper = nullptr;
    CWorldManager* m_pWorldManager = nullptr;
    CInputQuery* m_pMouseQuery = nullptr;
    CInputQuery* m_pKeyboardQuery = nullptr;
    CIMHandler* m_pIMHandler = nullptr;
    CTTipManager* m_pTTipManager = nullptr;

private:
    friend class CWindowManager;
    void DeleteManagers();
    // The frame clock, timers and input of a frame; false without the managers.
    bool RunFrameClocks();
    bool m_frameClocksRun = false;
};

}  // namespace NVelLib
