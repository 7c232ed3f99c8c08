// The base of everything the 2D library shows: a library object with a rectangle, a position
// relative to its parent, visibility, enabled state, a colour operation, mouse-button sounds and
// an optional tool tip. Every change arrives as an event and ends in one of the virtual
// operations below (their order is the class's binary interface).
#pragma once

#include "Src/CEvent.h"
#include "Src/CObject.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"

#include "OrvaneException.h"
#include "Vantorra.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NVelLib {

class CVelFile;
class CSizeRequest;
class CWindowManager;
class CTTipManager;
class CSoundEffect;
struct tagSoundRecord;

// Sound events of the mouse buttons; other values may stand in files and are kept, unplayed.
enum ESoundEvents : std::int32_t {
    SE_LBUTTONDOWN = 0,
    SE_LBUTTONUP = 1,
    SE_RBUTTONDOWN = 4,
    SE_RBUTTONUP = 5,
};

// The group of the tool-tip operations that name none.
extern const char* const DEFAULT_TTIP_GROUP;

class CDRExceptionCreationFailed : public NOrvane::CException {
public:
    explicit CDRExceptionCreationFailed(const std::string& name);
};

class CDrawable : public CObject {
public:
    static constexpr std::int32_t ID_NONE = -1;
    static const CPoint POS_DEFAULT;

    // Drawable flags.
    static constexpr std::uint8_t DF_VISIBLE = 0x01;
    static constexpr std::uint8_t DF_ENABLED = 0x02;
    static constexpr std::uint8_t DF_VALIDATED = 0x04;
    static constexpr std::uint8_t DF_DESTROYED = 0x08;
    static constexpr std::uint8_t DF_CREATED = 0x10;
    static constexpr std::uint8_t DF_TOPLEVEL = 0x20;

    CDrawable();
    CDrawable(const std::string& name, CObject* parent, int id);
    // Destroys a created drawable, drops its tool tips and takes it out of the window manager's
    // tables at once; then the object's children are deleted.
    ~CDrawable() override;

    void OnTimer(CTimerEvent* event) override;

protected:
    bool EventHandler(CEvent* event) override;

public:
    const std::string& ClassName() const override;

    // Registers with the window manager, posts the create event, queues the drawable for the
    // drawing table and creates its drawable children.
    virtual void Create();
    virtual bool LoadProperties(CVelFile& file);
    virtual bool SaveProperties(CVelFile& file);
    virtual void DefaultProperties();
    virtual void Copy(CDrawable* target) const;
    virtual void RequestSize(CSizeRequest& request) const;
    virtual void OnMouseMove(CMouseEvent* event);
    virtual void OnMouseWheel(CMouseEvent* event);
    virtual void OnMouseDown(CMouseEvent* event);
    virtual void OnMouseUp(CMouseEvent* event);
    virtual void OnMouseDblClick(CMouseEvent* event);
    virtual void OnKeyDown(CKeyboardEvent* event);
    virtual void OnKeyUp(CKeyboardEvent* event);
    virtual void OnEnter(CMouseEvent* event);
    virtual void OnLeave(CMouseEvent* event);
    virtual void OnClip(CClipEvent* event);
    virtual void OnInvalidate(CRectEvent* event);
    virtual void OnValidate(CRectEvent* event);
    virtual void OnBeginDraw(CDrawEvent* event);
    virtual void OnDraw(CDrawEvent* event);
    virtual void OnFinishDraw(CDrawEvent* event);
    virtual void OnSetFocus(CFocusEvent* event);
    virtual void OnKillFocus(CFocusEvent* event);
    virtual void OnQuit(CQuitEvent* event);
    virtual void OnCreate(CCreateEvent* event);
    virtual void OnDestroy(CDestroyEvent* event);
    virtual void OnResize(CResizeEvent* event);
    virtual void OnMove(CMoveEvent* event);
    virtual void OnClose(CCloseEvent* event);
    virtual void OnShow(CShowEvent* event);
    virtual void OnHide(CShowEvent* event);
    virtual void OnEnable(CShowEvent* event);
    virtual void OnDisable(CShowEvent* event);
    virtual void OnDragEnter(CDragEvent* event);
    virtual void OnDragMove(CDragEvent* event);
    virtual void OnDragLeave(CDragEvent* event);
    virtual void OnDrop(CDragEvent* event);
    virtual void OnToolTip(CToolTipEvent* event);
    virtual void OnHit(CHitEvent* event);
    virtual void OnSetCapture(CEvent* event);
    virtual void OnReleaseCapture(CEvent* event);
    virtual void OnOrderChanged(COrderEvent* event);
    virtual void OnIMStartComposition(CIMEvent* event);
    virtual void OnIMCompose(CIMEvent* event);
    virtual void OnIMEndComposition(CIMEvent* event);
    virtual void OnIMOpenCandidates(CIMEvent* event);
    virtual void OnIMUpdateCandidates(CIMEvent* event);
    virtual void OnIMCloseCandidates(CIMEvent* event);
    virtual void OnDeviceReset(CDeviceResetEvent* event);
    virtual void OnUser(CEvent* event);

    // Lifetime.
    // Unregisters and queues the drawable for deletion at the window manager's next frame,
    // destroying its drawable children first. Nothing for a drawable not created or destroyed.
    void Destroy();
    bool IsInitialized() const { return m_initialized; }

    // Geometry.
    void SetSize(int width, int height);
    void SetSize(const CRect& rect);
    void Size(int& width, int& height) const;
    void SetPos(int x, int y);
    void SetPos(const CPoint& p);
    void Pos(CPoint& p) const { p = m_pos; }
    void Pos(POINT* p) const;
    // Adds the drawable's absolute position to the point (callers pass (0, 0)).
    void AbsPos(CPoint& p);
    void SetAbsPos(const CPoint& p);
    void SetAbsPos(int x, int y);
    CPoint AbsToRel(const CPoint& p);
    CPoint RelToAbs(const CPoint& p);
    const CRect& Rect() const { return m_rect; }

    // State.
    void Show(bool visible);
    void Enable(bool enabled);
    void Invalidate();
    std::int32_t Id() const { return m_id; }
    std::uint32_t DrawableId() const { return m_drawableId; }
    std::uint8_t DrawableFlags() const { return m_drawFlags; }
    bool IsVisible() const { return (m_drawFlags & DF_VISIBLE) != 0; }
    bool IsEnabled() const { return (m_drawFlags & DF_ENABLED) != 0; }
    bool IsCreated() const { return (m_drawFlags & DF_CREATED) != 0; }
    bool IsDestroyed() const { return (m_drawFlags & DF_DESTROYED) != 0; }
    bool IsTopLevel() const { return (m_drawFlags & DF_TOPLEVEL) != 0; }
    bool Is3DObject() const { return m_3DObject; }

    // Focus and capture, through the client's window manager.
    void SetFocus();
    void KillFocus();
    bool HasFocus();
    void SetCapture();
    void ReleaseCapture();
    CDrawable* GetCapture();

    // Order among the siblings (the parent's child list is the drawing order).
    void ToFront();
    void ToBack();
    void InsertAfter(CDrawable* reference);
    void InsertBefore(CDrawable* reference);

    // Tool tips, through the client's tool-tip manager.
    void SetTTip(const char* group, unsigned textId);
    void SetTTip(unsigned textId);
    void SetTTip(const char* group, const std::u16string& text);
    void SetTTip(const std::u16string& text);
    void RemoveTTip();
    void RemoveTTip(const char* group);
    void RemoveAllTTips();

    void RemoveEventSound(ESoundEvents event);
    std::size_t SoundCount() const;
    // A sound entry as a save writes it, naming its sound effect without asking for it (the
    // screen manifests set it so); an event that has a sound keeps it.
    void SoundRecord(ESoundEvents event, const std::string& soundName);
    // The sound effect of an event, null without one or when it did not load.
    const CSoundEffect* EventSound(ESoundEvents event) const;
    // The tool-tip text id the header held (0xFFFFFFFF: none), as a load takes it and a save
    // writes it; setting it gives no tool tip (the screen manifests set it so).
    void TipRecord(std::uint32_t textId) { m_tipRecord = textId; }
    std::uint32_t TipRecord() const { return m_tipRecord; }

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    sigc::signal<void()> signalCreated;
    sigc::signal<void()> signalDestroyed;
    sigc::signal<void()> signalEntered;
    sigc::signal<void()> signalLeft;

protected:
    void SetCreated() { m_drawFlags |= DF_CREATED; }
    void SetDestroyed() { m_drawFlags |= DF_DESTROYED; }
    void Initialized(bool initialized) { m_initialized = initialized; }
    void Validate();
    bool IsValidated() const { return (m_drawFlags & DF_VALIDATED) != 0; }
    void Set3DObject(bool is3D) { m_3DObject = is3D; }
    NVantorra::R2D_COLOROPS SetColorOp(NVantorra::R2D_COLOROPS op);
    NVantorra::R2D_COLOROPS GetColorOp() const { return m_colorOp; }

    // Called by the window manager.
    void BeginDrawFrame(CRenderData* data);
    void Draw(CRenderData* data);
    void FinishDrawFrame(CRenderData* data);
    bool IsHit(const CPoint& p);
    bool IsHit(int x, int y) { return IsHit(CPoint(x, y)); }

    std::uint8_t m_drawFlags = DF_VISIBLE | DF_ENABLED;

private:
    friend class CWindowManager;

    void DrawableId(unsigned id) { m_drawableId = id; }
    // The draw event alone (Draw without the validation that follows it).
    void PostDrawEvent(CRenderData* data);
    bool Send(CEvent* event);
    std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> DrawableChildren() const;
    // Appends the drawable children with their tokens (no copy of the child list).
    void CollectDrawableChildren(std::vector<std::pair<CDrawable*, std::weak_ptr<void>>>& out) const;
    // The same with a guard each, for the library's own walks.
    void CollectDrawableChildren(std::vector<std::pair<CDrawable*, CObject::CLifeGuard>>& out) const;
    CWindowManager* WindowManager() const;
    CTTipManager* ToolTipManager() const;
    void PlaySound(ESoundEvents event);
    void MoveAmongSiblings(CDrawable* reference, bool after);

    bool m_3DObject = false;
    NVantorra::R2D_COLOROPS m_colorOp = static_cast<NVantorra::R2D_COLOROPS>(7);
    std::int32_t m_id;
    std::uint32_t m_drawableId = 0;
    bool m_initialized = false;
    CRect m_rect;
    CPoint m_pos;
    std::map<ESoundEvents, std::unique_ptr<tagSoundRecord>> m_sounds;
    std::uint32_t m_tipRecord = 0xFFFFFFFFu;
};

}  // namespace NVelLib
