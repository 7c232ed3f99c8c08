/*
 * Drives the life of a screen element: creation, size, place, drawing, sounds, tool tips and its
 * record in a file. State changes build an event on the stack and pass it through Send;
 * EventHandler runs the filters and then the matching handler, which derived classes override.
 * Order, focus and capture are left to the window manager of the object's client, which may be
 * absent. Since a handler can delete the drawable, Create, Destroy, SetSize and SetPos check a
 * CLifeGuard before they touch members again.
 */
#include "Src/CDrawable.h"

#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CTTipManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/CWindowManager.h"
#include "Support/CResPtr.h"
#include "Support/CSoundEffect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace NVelLib {

const char* const DEFAULT_TTIP_GROUP = "VELLIB_TTIP_GROUP";
const CPoint CDrawable::POS_DEFAULT(0, 0);

namespace {

const std::string g_className = "CDrawable";

// Header sizes on disk: 48 bytes before file version 13, 304 from 13 on.
constexpr std::uint32_t kHeaderSize = 48;
constexpr std::uint32_t kHeader2Size = 304;
// Sound entry sizes on disk: 272 bytes before file version 14, 536 from 14 on.
constexpr std::uint32_t kOldSoundEntrySize = 272;
constexpr std::uint32_t kSoundEntrySize = 536;

std::int32_t GetI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void PutI32(std::uint8_t* p, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

// A sound of a mouse button: the sound-effect resource and the entry that named it.
struct tagSoundRecord {
    // Empty in a record made by SoundRecord, which stores the name alone; PlaySound then stays
    // silent.
    CResPtr<RT_SOUNDEFFECT, CSoundEffect> sound;
    std::int32_t event = 0;
    // The name is what SaveProperties writes, so a record can be saved without its resource.
    std::string name;
};

CDRExceptionCreationFailed::CDRExceptionCreationFailed(const std::string& name)
    : NOrvane::CException(0x564C0000, "Drawable-creation failed")
{
    AddInfo("drawable-name", "%s", name.c_str());
}

CDrawable::CDrawable() : CDrawable(std::string(), nullptr, ID_NONE)
{
}

CDrawable::CDrawable(const std::string& name, CObject* parent, int id) : CObject(name, parent), m_id(id)
{
    // This mark is what the walks over parents and children test before they cast a CObject to
    // CDrawable.
    SetDrawableObject(true);
    if (!parent)
        m_drawFlags |= DF_TOPLEVEL;
}

// The derived part is already gone here, so virtual handlers reached through Destroy are those of
// CDrawable. A class whose own handler must see the destroy event has to call Destroy earlier, for
// instance in its own destructor.
CDrawable::~CDrawable()
{
    if (IsCreated() && !IsDestroyed())
        Destroy();
    // Both managers are told without a check for creation, so a drawable that was never created is
    // dropped as well.
    if (CTTipManager* tips = ToolTipManager())
        tips->DropTTips(this);
    if (CWindowManager* wm = WindowManager())
        wm->ForceRemoveDrawable(this);
}

CWindowManager* CDrawable::WindowManager() const
{
    CVantorraClient* client = Context().Get();
    return client ? client->WindowManager() : nullptr;
}

CTTipManager* CDrawable::ToolTipManager() const
{
    CVantorraClient* client = Context().Get();
    return client ? client->ToolTipManager() : nullptr;
}

std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> CDrawable::DrawableChildren() const
{
    // Each with its token: a child's handler may delete a later sibling during the walk.
    std::vector<std::pair<CDrawable*, std::weak_ptr<void>>> out;
    CollectDrawableChildren(out);
    return out;
}

// Takes the direct children that are drawables, in list order; other objects are skipped and
// grandchildren are not visited.
void CDrawable::CollectDrawableChildren(std::vector<std::pair<CDrawable*, std::weak_ptr<void>>>& out) const
{
    if (!m_pChildren)
        return;
    for (CObject* child : *m_pChildren)
        if (child && child->IsDrawableObject())
            out.emplace_back(static_cast<CDrawable*>(child), child->AliveToken());
}

void CDrawable::CollectDrawableChildren(std::vector<std::pair<CDrawable*, CObject::CLifeGuard>>& out) const
{
    if (!m_pChildren)
        return;
    for (CObject* child : *m_pChildren)
        if (child && child->IsDrawableObject())
            out.emplace_back(static_cast<CDrawable*>(child), CObject::CLifeGuard(child));
}

// Events live on the stack of the caller, and IsHit reads the answer as soon as this returns, so
// an event must not be kept beyond the call.
bool CDrawable::Send(CEvent* event)
{
    return Post(this, event);
}

const std::string& CDrawable::ClassName() const
{
    return g_className;
}

void CDrawable::OnTimer(CTimerEvent*)
{
}

// A filter that returns true consumes the event and no handler runs. The result does not say
// whether a handler was found: timer, mouse move, wheel, button and child events answer true,
// while keyboard, drawing and the remaining ones answer false even after their handler has run.
bool CDrawable::EventHandler(CEvent* event)
{
    if (m_pFilters) {
        // The guard is taken before the filters run, since the switch below calls methods of this
        // object.
        const CLifeGuard alive(this);
        if (FilterEvent(this, event))
            return true;
        if (!alive.Alive())
            return false;  // a filter deleted this drawable
    }
    switch (event->Type()) {
    case CEvent::EV_TIMER:
        OnTimer(static_cast<CTimerEvent*>(event));
        return true;
    case CEvent::EV_MOUSEMOVE:
        OnMouseMove(static_cast<CMouseEvent*>(event));
        return true;
    case CEvent::EV_MOUSEWHEEL:
        OnMouseWheel(static_cast<CMouseEvent*>(event));
        return true;
    case CEvent::EV_MOUSEDOWN:
        OnMouseDown(static_cast<CMouseEvent*>(event));
        return true;
    case CEvent::EV_MOUSEUP:
        OnMouseUp(static_cast<CMouseEvent*>(event));
        return true;
    case CEvent::EV_MOUSEDBLCLICK:
        OnMouseDblClick(static_cast<CMouseEvent*>(event));
        return true;
    case CEvent::EV_KEYDOWN:
        OnKeyDown(static_cast<CKeyboardEvent*>(event));
        break;
    case CEvent::EV_KEYUP:
        OnKeyUp(static_cast<CKeyboardEvent*>(event));
        break;
    case CEvent::EV_ENTER:
        OnEnter(static_cast<CMouseEvent*>(event));
        break;
    case CEvent::EV_LEAVE:
        OnLeave(static_cast<CMouseEvent*>(event));
        break;
    case CEvent::EV_CLIP:
        OnClip(static_cast<CClipEvent*>(event));
        break;
    case CEvent::EV_DRAW:
        OnDraw(static_cast<CDrawEvent*>(event));
        break;
    case CEvent::EV_SETFOCUS:
        OnSetFocus(static_cast<CFocusEvent*>(event));
        break;
    case CEvent::EV_KILLFOCUS:
        OnKillFocus(static_cast<CFocusEvent*>(event));
        break;
    case CEvent::EV_QUIT:
        OnQuit(static_cast<CQuitEvent*>(event));
        break;
    case CEvent::EV_CREATE:
        OnCreate(static_cast<CCreateEvent*>(event));
        break;
    case CEvent::EV_DESTROY:
        OnDestroy(static_cast<CDestroyEvent*>(event));
        break;
    case CEvent::EV_RESIZE:
        OnResize(static_cast<CResizeEvent*>(event));
        break;
    case CEvent::EV_MOVE:
        OnMove(static_cast<CMoveEvent*>(event));
        break;
    case CEvent::EV_CLOSE:
        OnClose(static_cast<CCloseEvent*>(event));
        break;
    case CEvent::EV_SHOW:
        OnShow(static_cast<CShowEvent*>(event));
        break;
    case CEvent::EV_HIDE:
        OnHide(static_cast<CShowEvent*>(event));
        break;
    case CEvent::EV_ENABLE:
        OnEnable(static_cast<CShowEvent*>(event));
        break;
    case CEvent::EV_DISABLE:
        OnDisable(static_cast<CShowEvent*>(event));
        break;
    case CEvent::EV_DRAGENTER:
        OnDragEnter(static_cast<CDragEvent*>(event));
        break;
    case CEvent::EV_DRAGMOVE:
        OnDragMove(static_cast<CDragEvent*>(event));
        break;
    case CEvent::EV_DRAGLEAVE:
        OnDragLeave(static_cast<CDragEvent*>(event));
        break;
    case CEvent::EV_DROP:
        OnDrop(static_cast<CDragEvent*>(event));
        break;
    // Adding and removing share one handler, which has to look at the event to tell them apart.
    case CEvent::EV_CHILDADDED:
    case CEvent::EV_CHILDREMOVED:
        OnChildEvent(static_cast<CChildEvent*>(event));
        return true;
    case CEvent::EV_INVALIDATE:
        OnInvalidate(static_cast<CRectEvent*>(event));
        break;
    case CEvent::EV_VALIDATE:
        OnValidate(static_cast<CRectEvent*>(event));
        break;
    case CEvent::EV_BEGINDRAW:
        OnBeginDraw(static_cast<CDrawEvent*>(event));
        break;
    case CEvent::EV_FINISHDRAW:
        OnFinishDraw(static_cast<CDrawEvent*>(event));
        break;
    case CEvent::EV_TOOLTIP:
        OnToolTip(static_cast<CToolTipEvent*>(event));
        break;
    case CEvent::EV_HIT:
        OnHit(static_cast<CHitEvent*>(event));
        break;
    case CEvent::EV_SETCAPTURE:
        OnSetCapture(event);
        break;
    case CEvent::EV_RELEASECAPTURE:
        OnReleaseCapture(event);
        break;
    case CEvent::EV_ORDERCHANGED:
        OnOrderChanged(static_cast<COrderEvent*>(event));
        break;
    case CEvent::EV_IMSTARTCOMPOSITION:
        OnIMStartComposition(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_IMCOMPOSE:
        OnIMCompose(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_IMENDCOMPOSITION:
        OnIMEndComposition(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_IMOPENCANDIDATES:
        OnIMOpenCandidates(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_IMUPDATECANDIDATES:
        OnIMUpdateCandidates(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_IMCLOSECANDIDATES:
        OnIMCloseCandidates(static_cast<CIMEvent*>(event));
        break;
    case CEvent::EV_DEVICELOST:
    case CEvent::EV_DEVICERESTORED:
        OnDeviceReset(static_cast<CDeviceResetEvent*>(event));
        break;
    case CEvent::EV_USER:
        OnUser(event);
        break;
    default:
        break;
    }
    return false;
}

// Registers the drawable, sends the create event, adds it to the window manager, creates the
// children and marks it created, in that order. A registration that yields 0 throws before any
// event is sent. Without a window manager the event and the children are still handled.
void CDrawable::Create()
{
    CWindowManager* wm = WindowManager();
    if (wm && !wm->IsRegisteredDrawable(m_drawableId)) {
        if (wm->RegisterDrawable(GetNameHash(), GetName(), this) == 0)
            throw CDRExceptionCreationFailed(GetName());
    }
    // The registration above comes before this check, so a created drawable that is no longer
    // registered is registered again, but gets no second create event.
    if (IsCreated())
        return;
    const CLifeGuard alive(this);
    CCreateEvent created(CEvent::EV_CREATE);
    Send(&created);
    if (!alive.Alive())
        return;
    if (wm)
        wm->AddDrawable(m_drawableId);
    // The list is taken after the create event, so children added by its handler are created here
    // too. It is a snapshot: the tokens show which children have died since, and those already
    // created are skipped.
    for (const auto& [child, childAlive] : DrawableChildren()) {
        if (!alive.Alive())
            return;
        if (!childAlive.expired() && !child->IsCreated())
            child->Create();
    }
    if (!alive.Alive())
        return;
    // Set after the children, so that receivers of signalCreated find the whole subtree created.
    SetCreated();
    signalCreated.emit();
}

// Ends the drawable's use but does not free it. Tool tips go first, then the children, then the
// window manager's entries, and the destroy event comes last. A drawable that was never created,
// or is already destroyed, is left alone.
void CDrawable::Destroy()
{
    if (!IsCreated() || IsDestroyed())
        return;
    const CLifeGuard alive(this);
    if (CTTipManager* tips = ToolTipManager())
        tips->RemoveAllTTips(this);
    for (const auto& [child, childAlive] : DrawableChildren()) {
        if (!alive.Alive())
            return;
        if (!childAlive.expired() && child != this)
            child->Destroy();
    }
    if (!alive.Alive())
        return;
    if (CWindowManager* wm = WindowManager()) {
        // Both calls need the drawable id, and they come before the destroy event, so its handler
        // runs when the window manager has already been told.
        wm->RemoveDrawable(m_drawableId);
        wm->UnregisterDrawable(m_drawableId);
    }
    // Marked first, so that a handler of the destroy event cannot destroy it twice.
    SetDestroyed();
    CDestroyEvent destroyed(CEvent::EV_DESTROY);
    Send(&destroyed);
    if (!alive.Alive())
        return;
    // Name and id are cleared after the event, so its handler can still read them; receivers of
    // signalDestroyed can't.
    Name(nullptr);
    m_id = -1;
    signalDestroyed.emit();
}

// The event goes out before the rectangle changes: a handler reads the new size from the event and
// the old one from Size. If a handler calls SetSize itself, the outer call still has the last
// word.
void CDrawable::SetSize(int width, int height)
{
    const CLifeGuard alive(this);
    CResizeEvent event(CEvent::EV_RESIZE, width, height);
    Send(&event);
    if (!alive.Alive())
        return;
    // The rectangle starts at (0, 0) and holds the size alone; the place is in m_pos. Width 64 and
    // height 32 give top 0, left 0, bottom 32, right 64.
    m_rect = CRect(0, 0, height, width);
}

void CDrawable::SetSize(const CRect& rect)
{
    SetSize(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
}

void CDrawable::Size(int& width, int& height) const
{
    width = std::abs(m_rect.right - m_rect.left);
    height = std::abs(m_rect.bottom - m_rect.top);
}

// As with SetSize, the handler still finds the old position in the drawable and the new one in the
// event. The position is relative to the parent drawable.
void CDrawable::SetPos(int x, int y)
{
    const CLifeGuard alive(this);
    CMoveEvent event(CEvent::EV_MOVE, x, y);
    Send(&event);
    if (!alive.Alive())
        return;
    m_pos = CPoint(x, y);
}

void CDrawable::SetPos(const CPoint& p)
{
    SetPos(p.x, p.y);
}

void CDrawable::Pos(POINT* p) const
{
    if (p) {
        p->x = m_pos.x;
        p->y = m_pos.y;
    }
}

// Adds to the point instead of setting it, so a caller who wants the plain screen position must
// start from (0, 0). With a parent at (100, 50) and this drawable at (10, 5), the result is (110,
// 55). The walk ends at the first parent that isn't a drawable.
void CDrawable::AbsPos(CPoint& p)
{
    if (CObject* parent = GetParent(); parent && parent->IsDrawableObject())
        static_cast<CDrawable*>(parent)->AbsPos(p);
    p = p + m_pos;
}

// Turns the absolute point into one relative to the parent before storing it: (110, 55) under a
// parent at (100, 50) becomes (10, 5). Without a drawable parent the point is used as it is.
void CDrawable::SetAbsPos(const CPoint& p)
{
    CPoint parentPos;
    if (CObject* parent = GetParent(); parent && parent->IsDrawableObject())
        static_cast<CDrawable*>(parent)->AbsPos(parentPos);
    SetPos(p - parentPos);
}

void CDrawable::SetAbsPos(int x, int y)
{
    SetAbsPos(CPoint(x, y));
}

// The sum includes this drawable's own position, so the point is measured from its upper left
// corner. With the drawable at (10, 5) in a parent at (100, 50), the point (3, 4) becomes (113,
// 59).
CPoint CDrawable::RelToAbs(const CPoint& p)
{
    CPoint out = p;
    for (CObject* o = this; o && o->IsDrawableObject(); o = o->GetParent())
        out = out + static_cast<CDrawable*>(o)->m_pos;
    return out;
}

// The inverse of RelToAbs, subtracting the same positions: (113, 59) gives (3, 4) again.
CPoint CDrawable::AbsToRel(const CPoint& p)
{
    CPoint out = p;
    for (CObject* o = this; o && o->IsDrawableObject(); o = o->GetParent())
        out = out - static_cast<CDrawable*>(o)->m_pos;
    return out;
}

// A call that changes nothing sends no event. Unlike SetSize, the flag is switched first, so the
// handler already sees the new state; no member is touched after Send, which is why no life guard
// is needed.
void CDrawable::Show(bool visible)
{
    if (visible == IsVisible())
        return;
    if (visible)
        m_drawFlags |= DF_VISIBLE;
    else
        m_drawFlags &= static_cast<std::uint8_t>(~DF_VISIBLE);
    CShowEvent event(visible ? CEvent::EV_SHOW : CEvent::EV_HIDE);
    Send(&event);
}

// Follows the same pattern as Show: no event without a change, and the flag is set before the
// handler runs.
void CDrawable::Enable(bool enabled)
{
    if (enabled == IsEnabled())
        return;
    if (enabled)
        m_drawFlags |= DF_ENABLED;
    else
        m_drawFlags &= static_cast<std::uint8_t>(~DF_ENABLED);
    CShowEvent event(enabled ? CEvent::EV_ENABLE : CEvent::EV_DISABLE);
    Send(&event);
}

// The event is sent even when the drawable was already invalid, so a handler must cope with
// repeated calls.
void CDrawable::Invalidate()
{
    m_drawFlags &= static_cast<std::uint8_t>(~DF_VALIDATED);
    CRectEvent event(CEvent::EV_INVALIDATE);
    Send(&event);
}

void CDrawable::Validate()
{
    m_drawFlags |= DF_VALIDATED;
    CRectEvent event(CEvent::EV_VALIDATE);
    Send(&event);
}

// A value out of range is handed back and changes nothing; otherwise the result is the previous
// operation, which a caller can use to restore it.
NVantorra::R2D_COLOROPS CDrawable::SetColorOp(NVantorra::R2D_COLOROPS op)
{
    if (op < 0 || op > NVantorra::R2D_COLOROP_MAX)
        return op;
    const NVantorra::R2D_COLOROPS old = m_colorOp;
    m_colorOp = op;
    return old;
}

void CDrawable::BeginDrawFrame(CRenderData* data)
{
    CDrawEvent event(CEvent::EV_BEGINDRAW, data);
    Send(&event);
}

void CDrawable::Draw(CRenderData* data)
{
    const CLifeGuard alive(this);
    PostDrawEvent(data);
    // A draw handler may delete the drawable, and Validate would then write to freed memory.
    if (alive.Alive())
        Validate();
}

void CDrawable::PostDrawEvent(CRenderData* data)
{
    CDrawEvent event(CEvent::EV_DRAW, data);
    Send(&event);
}

void CDrawable::FinishDrawFrame(CRenderData* data)
{
    CDrawEvent event(CEvent::EV_FINISHDRAW, data);
    Send(&event);
}

// The handler gives its answer by accepting the event, so an override of OnHit can define any
// shape. The point is relative to the drawable, as OnHit compares it with a rectangle that starts
// at (0, 0).
bool CDrawable::IsHit(const CPoint& p)
{
    CHitEvent event(CEvent::EV_HIT, p);
    Send(&event);
    return event.Accepted();
}

void CDrawable::SetFocus()
{
    if (CWindowManager* wm = WindowManager())
        wm->SetFocus(this);
}

void CDrawable::KillFocus()
{
    if (CWindowManager* wm = WindowManager())
        wm->SetFocus(nullptr);
}

bool CDrawable::HasFocus()
{
    CWindowManager* wm = WindowManager();
    return wm && wm->GetFocus() == this;
}

void CDrawable::SetCapture()
{
    if (CWindowManager* wm = WindowManager())
        wm->SetCapture(this);
}

void CDrawable::ReleaseCapture()
{
    if (CWindowManager* wm = WindowManager())
        wm->ReleaseCapture();
}

CDrawable* CDrawable::GetCapture()
{
    CWindowManager* wm = WindowManager();
    return wm ? wm->GetCapture() : nullptr;
}

// Changes the order in the parent's child list. The parent itself as the reference stands for the
// whole list: the end with after set, the start without it. In the list A, B, C, moving A after B
// gives B, A, C.
void CDrawable::MoveAmongSiblings(CDrawable* reference, bool after)
{
    CObject* parent = GetParent();
    if (!parent || !parent->m_pChildren)
        return;
    std::list<CObject*>& list = *parent->m_pChildren;
    auto self = std::find(list.begin(), list.end(), static_cast<CObject*>(this));
    // Checked before the erase, because a drawable used as its own reference could not be found
    // again once taken out.
    if (self == list.end() || reference == this)
        return;
    // Erasing from a std::list leaves the other elements in place, and the reference is looked up
    // afterwards, so no stale iterator is used.
    list.erase(self);
    if (reference == parent) {
        if (after)
            list.push_back(this);
        else
            list.push_front(this);
        return;
    }
    auto ref = std::find(list.begin(), list.end(), static_cast<CObject*>(reference));
    if (ref == list.end()) {
        // A reference that is not a sibling: InsertAfter puts it first, InsertBefore last.
        if (after)
            list.push_front(this);
        else
            list.push_back(this);
        return;
    }
    list.insert(after ? std::next(ref) : ref, this);
}

// Passing the parent as the reference asks MoveAmongSiblings for the end of the list. The window
// manager is told separately, because it keeps an order of its own.
void CDrawable::ToFront()
{
    MoveAmongSiblings(static_cast<CDrawable*>(GetParent()), true);
    if (CWindowManager* wm = WindowManager())
        wm->ReorderWindow(this, nullptr, WO_TOP);
}

void CDrawable::ToBack()
{
    MoveAmongSiblings(static_cast<CDrawable*>(GetParent()), false);
    if (CWindowManager* wm = WindowManager())
        wm->ReorderWindow(this, nullptr, WO_BOTTOM);
}

// A null reference counts as one that isn't a sibling, so the drawable becomes the first child.
void CDrawable::InsertAfter(CDrawable* reference)
{
    MoveAmongSiblings(reference, true);
    if (CWindowManager* wm = WindowManager())
        wm->ReorderWindow(this, reference, WO_AFTER);
}

void CDrawable::InsertBefore(CDrawable* reference)
{
    MoveAmongSiblings(reference, false);
    if (CWindowManager* wm = WindowManager())
        wm->ReorderWindow(this, reference, WO_BEFORE);
}

void CDrawable::SetTTip(const char* group, unsigned textId)
{
    if (CTTipManager* tips = ToolTipManager())
        tips->SetTTip(group, this, textId);
}

void CDrawable::SetTTip(unsigned textId)
{
    SetTTip(DEFAULT_TTIP_GROUP, textId);
}

void CDrawable::SetTTip(const char* group, const std::u16string& text)
{
    if (CTTipManager* tips = ToolTipManager())
        tips->SetTTip(group, this, text);
}

void CDrawable::SetTTip(const std::u16string& text)
{
    SetTTip(DEFAULT_TTIP_GROUP, text);
}

void CDrawable::RemoveTTip()
{
    RemoveTTip(DEFAULT_TTIP_GROUP);
}

void CDrawable::RemoveTTip(const char* group)
{
    if (CTTipManager* tips = ToolTipManager())
        tips->RemoveTTip(group, this);
}

void CDrawable::RemoveAllTTips()
{
    if (CTTipManager* tips = ToolTipManager())
        tips->RemoveAllTTips(this);
}

void CDrawable::RemoveEventSound(ESoundEvents event)
{
    m_sounds.erase(event);
}

std::size_t CDrawable::SoundCount() const
{
    return m_sounds.size();
}

// Stores a name without loading the sound: the entry counts in SoundCount and is saved, but makes
// no noise. The name is cut to 255 bytes to leave room for the zero in the 256-byte field of the
// file.
void CDrawable::SoundRecord(ESoundEvents event, const std::string& soundName)
{
    auto record = std::make_unique<tagSoundRecord>();
    record->event = event;
    record->name = soundName.substr(0, 255);
    m_sounds.emplace(event, std::move(record));
}

// Null can mean that the event has no entry or that its entry holds no loaded sound.
const CSoundEffect* CDrawable::EventSound(ESoundEvents event) const
{
    auto it = m_sounds.find(event);
    return it == m_sounds.end() ? nullptr : it->second->sound.Get();
}

void CDrawable::PlaySound(ESoundEvents event)
{
    auto it = m_sounds.find(event);
    if (it == m_sounds.end() || !it->second->sound)
        return;
    it->second->sound->Play();
}

// Reads the header, applies its values through the setters and then reads the sound entries that
// follow. The file version decides the sizes and offsets. A false result may leave the drawable
// partly loaded, and exceptions from file.Read pass through to the caller.
bool CDrawable::LoadProperties(CVelFile& file)
{
    const std::uint32_t version = file.Version().value;
    const std::uint32_t headerSize = version < 13 ? kHeaderSize : kHeader2Size;
    // Sized for the larger header, so both forms fit, and zeroed, so that bytes beyond a short
    // header read as 0.
    std::uint8_t header[kHeader2Size] = {};
    std::memcpy(header, "SH_DWB", 6);
    PutI32(header + 8, static_cast<std::int32_t>(headerSize));
    file.Read(header, headerSize);
    const auto size = static_cast<std::uint32_t>(GetI32(header + 8));
    // Unlike a widget record, a header with a different size stops the load.
    if (size != headerSize) {
        if (g_pLogger && version < 13)
            g_pLogger->Add(
                CLogger::ERROR, "VelDrawable", 401,
                "CDrawable::LoadProperties: Size of DrawableHeader struct does not match (intern:%u disk:%u).",
                kHeaderSize, size);
        else if (g_pLogger && version == 13)
            g_pLogger->Add(
                CLogger::ERROR, "VelDrawable", 485,
                "CDrawable::LoadProperties: Size of DrawableHeader2 struct does not match (intern:%u disk:%u).",
                kHeader2Size, size);
        return false;
    }
    const std::int32_t x = GetI32(header + 12);
    const std::int32_t y = GetI32(header + 16);
    const std::int32_t width = GetI32(header + 20);
    const std::int32_t height = GetI32(header + 24);
    const std::uint8_t flags = header[28];
    std::uint32_t tipId = static_cast<std::uint32_t>(GetI32(header + 32));
    // The sound count and the colour operation sit at 36 and 40 in the short header and at 292 and
    // 296 in the long one; the fields before them share their offsets.
    const std::uint32_t soundCount = static_cast<std::uint32_t>(GetI32(header + (version < 13 ? 36 : 292)));
    const std::int32_t colorOp = GetI32(header + (version < 13 ? 40 : 296));

    // Each setter tells the drawable's handlers, and any of them may delete the drawable: the
    // load stops at once then.
    const CLifeGuard alive(this);
    // Sends no event and so cannot delete the drawable, which is why it stays outside the guarded
    // list.
    SetColorOp(static_cast<NVantorra::R2D_COLOROPS>(colorOp));
    // Flag bit 0 is enabled and bit 1 is visible, so a flag byte of 2 gives a visible but disabled
    // drawable.
    const std::function<void()> setters[] = {[&] { SetSize(width, height); }, [&] { SetPos(x, y); },
                                             [&] { Enable((flags & 0x01) != 0); }, [&] { Show((flags & 0x02) != 0); }};
    for (const auto& set : setters) {
        set();
        if (!alive.Alive())
            return false;
    }
    // From version 14 on the file stores 0 for no tip, while 0xFFFFFFFF is used in memory; in
    // older files a 0 is kept as an id.
    if (version >= 14 && tipId == 0)
        tipId = 0xFFFFFFFFu;
    // Remembered apart from the tool-tip manager, so that SaveProperties can write it back without
    // asking.
    m_tipRecord = tipId;
    if (CTTipManager* tips = ToolTipManager())
        tips->SetTTip(DEFAULT_TTIP_GROUP, this, tipId);

    const std::uint32_t entrySize = version < 14 ? kOldSoundEntrySize : kSoundEntrySize;
    for (std::uint32_t i = 0; i < soundCount; ++i) {
        std::uint8_t entry[kSoundEntrySize] = {};
        file.Read(entry, entrySize);
        const auto entryBytes = static_cast<std::uint32_t>(GetI32(entry));
        // Entries are read one after another with a fixed size, so one with a different size ends
        // the load.
        if (entryBytes != entrySize) {
            if (g_pLogger && version < 14)
                g_pLogger->Add(
                    CLogger::ERROR, "VelDrawable", version < 13 ? 379 : 461,
                    "CDrawable::LoadProperties: Size of SoundEntry struct does not match (intern:%u, disk:%u).",
                    kOldSoundEntrySize, entryBytes);
            return false;
        }
        const std::int32_t event = GetI32(entry + 4);
        // The name field starts at 8 in the old entry and at 272 in the new one. It is read for at
        // most 256 bytes, so a name without a terminator cannot run past the entry: 272 + 256 =
        // 528, within 536.
        const char* nameField = reinterpret_cast<const char*>(entry + (version < 14 ? 8 : 272));
        const std::string name(nameField, strnlen(nameField, 256));
        auto record = std::make_unique<tagSoundRecord>();
        record->event = event;
        record->name = name;
        // A sound that fails to load is not fatal: the exception leaves the pointer empty, the
        // entry is logged and dropped, and the loop goes on with the next one.
        try {
            record->sound = CResPtr<RT_SOUNDEFFECT, CSoundEffect>(name.c_str(), nullptr);
        } catch (const NOrvane::CException&) {
        }
        if (!record->sound) {
            if (g_pLogger)
                g_pLogger->Add(CLogger::WARNING, "VelDrawable", version < 13 ? 392 : (version == 13 ? 474 : 557),
                               version < 13 ? "CDrawable::LoadProperties: Failed to load soundeffect %s"
                                            : "CDrawable::LoadProperties: Failed to load soundeffect %s.",
                               name);
            continue;
        }
        m_sounds.emplace(static_cast<ESoundEvents>(event), std::move(record));
    }
    return true;
}

// Writes the long header and the 536-byte entries, whatever version the drawable was loaded from.
// A failed write gives false without a log entry, and what was written before it stays in the
// file.
bool CDrawable::SaveProperties(CVelFile& file)
{
    try {
        std::uint8_t header[kHeader2Size] = {};
        std::memcpy(header, "SH_DWB", 6);
        PutI32(header + 8, kHeader2Size);
        PutI32(header + 12, m_pos.x);
        PutI32(header + 16, m_pos.y);
        int width = 0, height = 0;
        Size(width, height);
        PutI32(header + 20, width);
        PutI32(header + 24, height);
        // The same two bits that LoadProperties reads: enabled and visible together give 3.
        header[28] = static_cast<std::uint8_t>((IsEnabled() ? 0x01 : 0) | (IsVisible() ? 0x02 : 0));
        // The tool-tip id read (0 is none in the form written).
        PutI32(header + 32, static_cast<std::int32_t>(m_tipRecord == 0xFFFFFFFFu ? 0u : m_tipRecord));
        // The count must equal the number of entries written below, since the loader reads exactly
        // that many.
        PutI32(header + 292, static_cast<std::int32_t>(m_sounds.size()));
        PutI32(header + 296, m_colorOp);
        file.Write(header, kHeader2Size);
        for (const auto& [event, record] : m_sounds) {
            std::uint8_t entry[kSoundEntrySize] = {};
            PutI32(entry, kSoundEntrySize);
            PutI32(entry + 4, event);
            // LoadProperties does not read this word or the next one from entries of this size.
            PutI32(entry + 8, -1);
            PutI32(entry + 12, -1);
            // Copies at most 255 bytes into a zeroed field, so the name stays terminated.
            std::memcpy(entry + 272, record->name.data(), std::min<std::size_t>(record->name.size(), 255));
            file.Write(entry, kSoundEntrySize);
        }
    } catch (const CVFBaseException&) {
        return false;
    }
    return true;
}

// Goes through the setters, so move and resize handlers run. Flags, colour operation and tool tip
// stay as they are.
void CDrawable::DefaultProperties()
{
    SetPos(0, 0);
    SetSize(64, 32);
    m_sounds.clear();
}

// Writes the target's members directly, so it gets no resize, move or show event. The target must
// be another drawable, because its sounds are cleared before this one's are walked.
void CDrawable::Copy(CDrawable* target) const
{
    if (!target)
        return;
    target->m_rect = m_rect;
    target->m_pos = m_pos;
    // Takes over the visible bit alone; the target keeps its own enabled, validated and top-level
    // bits.
    target->m_drawFlags = static_cast<std::uint8_t>((target->m_drawFlags & ~DF_VISIBLE) | (m_drawFlags & DF_VISIBLE));
    target->m_colorOp = m_colorOp;
    target->m_tipRecord = m_tipRecord;
    if (CTTipManager* tips = ToolTipManager())
        tips->CopyTTips(this, target);
    target->m_sounds.clear();
    // Each entry gets a record of its own, since the map holds its records by unique ownership.
    for (const auto& [event, record] : m_sounds)
        target->m_sounds.emplace(event, std::make_unique<tagSoundRecord>(*record));
}

CDrawable* CDrawable::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // A file exception while reading deletes the drawable on its way to the caller.
    std::unique_ptr<CDrawable> d(new CDrawable(name, parent, ID_NONE));
    // A failed load returns null, and the unique_ptr deletes the half-loaded drawable.
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

CDrawable* CDrawable::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* d = new CDrawable(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

void CDrawable::RequestSize(CSizeRequest&) const
{
}
void CDrawable::OnMouseMove(CMouseEvent*)
{
}
void CDrawable::OnMouseWheel(CMouseEvent*)
{
}

// Bit 0x1 stands for the left button and 0x4 for the right. The left one is tested first, so 0x5
// plays the left sound alone. An override that wants these sounds has to call this method.
void CDrawable::OnMouseDown(CMouseEvent* event)
{
    if (event->Buttons() & 0x1)
        PlaySound(SE_LBUTTONDOWN);
    else if (event->Buttons() & 0x4)
        PlaySound(SE_RBUTTONDOWN);
}

void CDrawable::OnMouseUp(CMouseEvent* event)
{
    if (event->Buttons() & 0x1)
        PlaySound(SE_LBUTTONUP);
    else if (event->Buttons() & 0x4)
        PlaySound(SE_RBUTTONUP);
}

void CDrawable::OnMouseDblClick(CMouseEvent*)
{
}
void CDrawable::OnKeyDown(CKeyboardEvent*)
{
}
void CDrawable::OnKeyUp(CKeyboardEvent*)
{
}

void CDrawable::OnEnter(CMouseEvent*)
{
    signalEntered.emit();
}

void CDrawable::OnLeave(CMouseEvent*)
{
    signalLeft.emit();
}

// Offers the drawable's own rectangle, which starts at (0, 0) and not at its screen position, and
// accepts the event to show that it has been answered.
void CDrawable::OnClip(CClipEvent* event)
{
    event->ClipRect(m_rect);
    event->Accept();
}

void CDrawable::OnInvalidate(CRectEvent*)
{
}
void CDrawable::OnValidate(CRectEvent*)
{
}
void CDrawable::OnBeginDraw(CDrawEvent*)
{
}

// Sets the colour operation and draws nothing. An override must call this, or set the operation
// itself, for the value given to SetColorOp to take effect.
void CDrawable::OnDraw(CDrawEvent* event)
{
    CRenderData* data = event->RenderData();
    if (data && data->m_pRenderer2D)
        data->m_pRenderer2D->SetColorOp(m_colorOp);
}

void CDrawable::OnFinishDraw(CDrawEvent*)
{
}

// The base class accepts the focus; a drawable that should refuse it has to override this.
void CDrawable::OnSetFocus(CFocusEvent* event)
{
    event->m_accepted = 1;
}

void CDrawable::OnKillFocus(CFocusEvent* event)
{
    event->m_accepted = 1;
}

void CDrawable::OnQuit(CQuitEvent*)
{
}
void CDrawable::OnCreate(CCreateEvent*)
{
}
void CDrawable::OnDestroy(CDestroyEvent*)
{
}
void CDrawable::OnResize(CResizeEvent*)
{
}
void CDrawable::OnMove(CMoveEvent*)
{
}
void CDrawable::OnClose(CCloseEvent*)
{
}
void CDrawable::OnShow(CShowEvent*)
{
}
void CDrawable::OnHide(CShowEvent*)
{
}
void CDrawable::OnEnable(CShowEvent*)
{
}
void CDrawable::OnDisable(CShowEvent*)
{
}
void CDrawable::OnDragEnter(CDragEvent*)
{
}
void CDrawable::OnDragMove(CDragEvent*)
{
}
void CDrawable::OnDragLeave(CDragEvent*)
{
}
void CDrawable::OnDrop(CDragEvent*)
{
}

// The text is already resolved here, so m_useTextId is cleared and the receiver takes m_text.
// Without a manager or a text the event is marked as not processed.
void CDrawable::OnToolTip(CToolTipEvent* event)
{
    CTTipManager* tips = ToolTipManager();
    std::u16string text;
    if (tips && tips->GetToolTip(this, text)) {
        event->SetProcessed(true);
        event->m_text = text;
        event->m_useTextId = false;
    } else {
        event->SetProcessed(false);
    }
}

// The edges belong to the area: a drawable of 64 by 32 accepts (0, 0) as well as (64, 32), but not
// (65, 32).
void CDrawable::OnHit(CHitEvent* event)
{
    const CPoint& p = event->Pos();
    if (m_rect.top <= p.y && p.y <= m_rect.bottom && m_rect.left <= p.x && p.x <= m_rect.right)
        event->Accept();
}

void CDrawable::OnSetCapture(CEvent*)
{
}
void CDrawable::OnReleaseCapture(CEvent*)
{
}
void CDrawable::OnOrderChanged(COrderEvent*)
{
}
// Input-method events are refused by default, here and in the five handlers below; a drawable that
// takes composed text has to override them.
void CDrawable::OnIMStartComposition(CIMEvent* event)
{
    event->Ignore();
}
void CDrawable::OnIMCompose(CIMEvent* event)
{
    event->Ignore();
}
void CDrawable::OnIMEndComposition(CIMEvent* event)
{
    event->Ignore();
}
void CDrawable::OnIMOpenCandidates(CIMEvent* event)
{
    event->Ignore();
}
void CDrawable::OnIMUpdateCandidates(CIMEvent* event)
{
    event->Ignore();
}
void CDrawable::OnIMCloseCandidates(CIMEvent* event)
{
    event->Ignore();
}
// Loss and return of the device both arrive here, so an override has to check the event's type
// before it releases or rebuilds anything.
void CDrawable::OnDeviceReset(CDeviceResetEvent*)
{
}
void CDrawable::OnUser(CEvent*)
{
}

}  // namespace NVelLib
