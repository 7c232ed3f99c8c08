// The manager of everything on a client's 2D screen: the registry of created drawables (a
// CDrawableRegistry of its own), the drawing table in drawing order, the changes queued for the
// next frame (additions, deletions, reorders), and the interaction state (hover, focus, capture,
// pressed drawables); its tool tip is a CWindowToolTips of its own.
// It turns mouse, key and input-method input into events for the right drawable, and DrawLoop
// applies the queued changes and draws one frame.
//
// Handlers may delete any drawable at any time: a dying drawable takes itself out of every
// table and queue (ForceRemoveDrawable), every remembered index follows the table, and walks
// that post events check after each post that what they stand on is still alive. While the
// frame is drawn, removed entries are blanked and the table is compacted afterwards.
#pragma once

#include "Src/CDrawableRegistry.h"
#include "Src/CObject.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Src/CWindowToolTips.h"
#include "Support/CCursor.h"
#include "Support/CResPtr.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace NVelLib {

class CDrawable;
class CDragObject;
class CTTipDrawable;
class CRenderData;
class CPerformanceCounter;
class CVantorraClient;

class CWindowManager : public CObject {
public:
    static constexpr std::uint32_t DRAWABLEID_NONE = 0;
    static constexpr int kCounterCount = 14;

    struct tagTProfilingValues {
        tagTProfilingValues();
        ~tagTProfilingValues();
        std::uint32_t tableSize = 0;
        std::uint32_t pendingAdditions = 0;
        std::uint32_t pendingDeletions = 0;
        std::uint32_t pendingReorders = 0;
        std::uint32_t idMapSize = 0;
        std::uint32_t nameRegistrySize = 0;
        struct Counter {
            std::int64_t callCount = 0;
            std::int64_t overallTime = 0;
            std::int64_t lastTime = 0;
        } counters[kCounterCount];
    };

    CWindowManager();
    // Drops the tool-tip timer, deletes what is queued for deletion and logs every drawable
    // still in its tables (those are not deleted).
    ~CWindowManager() override;

    bool EventFilter(CObject* target, CEvent* event) override;
    void OnTimer(CTimerEvent* event) override;

    bool Init();
    void DeInit();

    // The registry of created drawables (its own class; these hand each call to it). The
    // process-wide id counter: starts at 1, wraps from 0xFFFFFFFF to 1.
    static std::uint32_t NextDrawableId() { return CDrawableRegistry::NextId(); }
    // Tests set where the counter goes on.
    static void SetNextDrawableId(std::uint32_t id) { CDrawableRegistry::SetNextId(id); }

    // Gives the drawable the next id and registers it; 0 when the id is taken.
    std::uint32_t RegisterDrawable(unsigned long nameHash, const std::string& name, CDrawable* drawable);
    void UnregisterDrawable(std::uint32_t id) { m_registry.Unregister(id); }
    bool IsRegisteredDrawable(std::uint32_t id) const { return m_registry.Has(id); }
    void AddDrawable(unsigned int id);
    void AddDrawableByHash(unsigned long nameHash);
    void RemoveDrawable(unsigned int id);
    // Takes the drawable out of the registry, the pending additions and reorders, the drawing
    // table and every remembered pointer at once (the drawable's destructor calls it).
    void ForceRemoveDrawable(CDrawable* drawable);
    void ReorderWindow(CDrawable* drawable, CDrawable* reference, enWindowOrder order);

    CDrawable* FindDrawable(const unsigned int& id);
    CDrawable* FindDrawable(const std::string& name, unsigned long nameHash)
    {
        return m_registry.ByName(name, nameHash);
    }
    CDrawable* FindDrawable(const char* name, unsigned long nameHash);

    // One frame; true when the drawing table is not empty.
    bool DrawLoop();

    const CPoint& GetMousePos() const { return m_mouse; }
    void DisableMouseInput(bool disabled) { m_mouseDisabled = disabled; }
    bool MouseInputDisabled() const { return m_mouseDisabled; }
    void EnableProfiling(bool on) { m_profiling = on; }
    void DrawloopTiming(bool on) { m_drawloopTiming = on; }
    bool DrawloopTiming() const { return m_drawloopTiming; }
    const tagTProfilingValues& ProfilingValues() const { return m_profile; }

    // The tool tip (its own class; these hand each call to it).
    CTTipDrawable* ToolTipDrawable() const { return m_toolTips.Drawable(); }
    bool ToolTipDrawable(CTTipDrawable* tip) { return m_toolTips.SetDrawable(tip); }
    void DefaultToolTipPos(const CPoint& p) { m_toolTips.DefaultPos(p); }
    void EnableToolTips() { m_toolTips.Enable(); }
    void DisableToolTips() { m_toolTips.Disable(); }
    void RefreshToolTip() { m_toolTips.Refresh(); }

    // The software cursor, drawn last in every frame in which one is set (at the mouse position,
    // less its hot spot). ShowCursor starts (or stops) its animation; false without one.
    void SetCursor(const CResPtr<RT_CURSOR, CCursor>& cursor);
    const CResPtr<RT_CURSOR, CCursor>& Cursor() const { return m_cursor; }
    bool ShowCursor(bool show);
    bool IsCursorShown() const;

    // Input from the input queries.
    void MouseMove(const CPoint& pos);
    void MouseWheel(short delta);
    void LButtonDown();
    void LButtonUp();
    void LButtonDblClick();
    void RButtonDown();
    void RButtonUp();
    void RButtonDblClick();
    void MButtonDown();
    void MButtonUp();
    void MButtonDblClick();
    void KeyDown(unsigned vk, unsigned repeat, unsigned flags);
    void KeyUp(unsigned vk, unsigned repeat, unsigned flags);

    // Input-method routing: start goes to the focused drawable, which becomes the target when
    // it accepts; the others go to the target (or the client). True when the start was accepted.
    bool IMStartComposition(CIMEvent* event);
    void IMCompose(CIMEvent* event);
    void IMEndComposition(CIMEvent* event);
    void IMOpenCandidates(CIMEvent* event);
    void IMUpdateCandidates(CIMEvent* event);
    void IMCloseCandidates(CIMEvent* event);

    // Focus and capture.
    void SetFocus(CDrawable* drawable);
    CDrawable* GetFocus() const;
    void SetCapture(CDrawable* drawable);
    void ReleaseCapture();
    CDrawable* GetCapture() const;
    CDrawable* GetHover() const;
    // The window manager of the context manager's current client; null without one.
    static CWindowManager* Current();

    CDragObject* GetDragObject() const { return m_pDrag; }
    // Takes the drag object over (a drag in progress is cancelled first); its drawable is drawn
    // only as the drag image from now on.
    void StartDrag(CDragObject* drag);
    // Deletes the drag object with its drawable.
    void CancelDrag();

    void ShowToolTip() { m_toolTips.Show(); }
    void RestartToolTipTimer(bool keep) { m_toolTips.Restart(keep); }
    void SetToolTipDelay(unsigned long ms) { m_toolTips.SetDelay(ms); }
    unsigned long GetToolTipDelay() const { return m_toolTips.Delay(); }
    void RefreshToolTipFor(CDrawable* drawable) { m_toolTips.RefreshFor(drawable); }
    void SetToolTipPos(const CPoint& p) { m_toolTips.SetPos(p); }
    void SetToolTipPos(int x, int y) { m_toolTips.SetPos(CPoint(x, y)); }

    // The drawing table in drawing order (for tests and tools).
    const std::vector<CDrawable*>& DrawingTable() const { return m_table; }
    int FindHitIndex(const CPoint& point);

private:
    // The tool tip asks the hovered drawable through the manager's own table.
    friend class CWindowToolTips;

    struct Reorder {
        CDrawable* drawable;
        CDrawable* reference;
        int order;
    };
    // A drawable and whether it still lives, for walks that post events.
    struct Ref {
        CDrawable* p = nullptr;
        CObject::CLifeGuard alive;
        bool Alive() const { return p && alive.Alive(); }
    };

    static constexpr int kOrderAddition = 4;

    CVantorraClient* Client() const;
    bool PostTo(CObject* target, CEvent* event);
    // The drag's part of a mouse move: position, the object's move, drag-left and -entered.
    void MoveDrag();
    CDrawable* At(int index) const;
    Ref RefAt(int index) const;
    static Ref RefOf(CDrawable* d);
    int IndexOf(const CDrawable* d) const;
    int IndexOf(const Ref& r) const;
    bool InTable(const CDrawable* d) const { return IndexOf(d) >= 0; }

    void RemoveAt(int index);
    void CompactTable();
    void MoveTo(int from, int to);
    void ApplyReorder(const Reorder& r);
    void ProcessPendingDeletions();
    void DrawDrawable(CRenderData& data, CDrawable* drawable, const CObject::CLifeGuard& alive);
    CDrawable* HitTestTree(const CPoint& point, CDrawable* drawable, const CRect& bounds, const CPoint& parentOrigin);
    void SetFocusIndex(int index);
    void SendMouse(CObject* target, CEvent::EventType type, std::uint32_t buttons, short wheel, bool flag);
    void ButtonDown(std::uint32_t bit, std::uint32_t value, CPoint& press);
    void OtherButtonUp(std::uint32_t bit, std::uint32_t value);
    void OtherButtonDblClick(std::uint32_t value);
    void ReevaluateHover();

    CDrawableRegistry m_registry;
    CWindowToolTips m_toolTips;
    // Above 0 while the queued deletions are carried out.
    std::int32_t m_deletionPass = 0;
    bool m_cursorShown = false;
    std::list<CDrawable*> m_pendingAdd;
    std::set<std::uint32_t> m_pendingDelete;
    std::vector<Reorder> m_pendingReorder;
    // The reorders being applied right now (a handler's new requests go to the pending list).
    std::vector<Reorder> m_reorderWork;
    std::vector<CDrawable*> m_table;
    CPoint m_mouse;
    CResPtr<RT_CURSOR, CCursor> m_cursor;
    CPoint m_leftPress;
    CPoint m_rightPress;
    CPoint m_middlePress;
    std::uint32_t m_buttons = 0;
    int m_focus = -1;
    int m_imTarget = -1;
    int m_hover = -1;
    CDrawable* m_pPendingFocus = nullptr;
    int m_leftPressed = -1;
    int m_otherPressed = -1;
    bool m_hoverDirty = false;
    bool m_mouseDisabled = false;
    int m_acceptingDropTarget = -1;
    int m_dropCandidate = -1;
    CDragObject* m_pDrag = nullptr;
    std::recursive_mutex m_drawLock;
    bool m_drawloopTiming = false;
    int m_capture = -1;
    tagTProfilingValues m_profile;
    CPerformanceCounter* m_counters[kCounterCount] = {};
    bool m_profiling = false;
    // Above 0 while the frame walks the drawing table: removals blank their entry.
    int m_walkDepth = 0;
    // The children of the drawables being drawn, one buffer per nesting depth.
    std::deque<std::vector<std::pair<CDrawable*, CObject::CLifeGuard>>> m_childBuffers;  // stable references
    int m_drawDepth = 0;
    bool m_needsCompact = false;
};

}  // namespace NVelLib
