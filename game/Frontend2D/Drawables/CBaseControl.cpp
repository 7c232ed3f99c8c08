/*
 * Holds one root drawable and an optional modal background for a screen controller and finds the
 * named controls inside the screen. SetupFromFile and CreateFromScreen both store the new drawable
 * in m_root before calling its Create, and tearing down goes through DestroyHeld. A holder gives
 * null once its drawable has died, so methods ask GetRoot afresh instead of keeping a pointer.
 * Library calls and signals can run handlers that delete the controller; CreateFromScreen and Show
 * therefore take the alive token first and test it before touching a member again.
 */
#include "Frontend2D/Drawables/CBaseControl.h"

#include "Drawables/CTextBox.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

// No parent is given, so deleting the controller is left to its owner.
CBaseControl::CBaseControl() : NVelLib::CObject("", nullptr)
{
}

CBaseControl::~CBaseControl()
{
    // Each holder is emptied on its own, so the background still goes when the root has died
    // earlier.
    DestroyHeld(m_root);
    DestroyHeld(m_modalBackground);
}

void CBaseControl::DestroyHeld(SHeld& held)
{
    NVelLib::CDrawable* d = held.Get();
    // Forgotten before it is destroyed: a handler that runs during Destroy and asks GetRoot
    // already gets null, and cannot start a second destruction.
    held.Set(nullptr);
    if (d == nullptr)
        return;
    // A created drawable leaves through the window manager, which deletes it at its next frame;
    // one that never was created is ours alone.
    if (d->IsCreated())
        d->Destroy();
    else
        delete d;
}

NVelLib::CDrawable* CBaseControl::Setup(const std::string& file, NVelLib::CObject* parent)
{
    return SetupFromFile(parent, file);
}

void CBaseControl::Create(NVelLib::CObject*)
{
}

void CBaseControl::CreateFromTemplate(const std::string&, NVelLib::CObject*)
{
}

void CBaseControl::CreateFromScreen(const std::string& instanceName, const std::string& file, NVelLib::CObject* parent)
{
    if (GetRoot() != nullptr) {
        // Destroy emits the destroyed signal, and a handler may delete this controller. In that
        // case nothing is built and no member may be read.
        const std::weak_ptr<void> alive = AliveToken();
        Destroy();
        if (alive.expired())
            return;
    }
    const std::string base = ScreenBaseName(file);
    NVelLib::CDrawable* found = FindDrawable(base);
    if (found == nullptr) {
        // Without a loaded template the file's own screen becomes the root. The instance name is
        // not set on this path, so its controls are looked up under their plain names.
        SetupFromFile(parent, file);
        return;
    }
    // A drawable of that name that is no screen cannot serve as the template: said, not ignored.
    if (found->ClassName() != "CScreen")
        throw NOrvane::CException(0, "CBaseControl::CreateFromScreen : '%s' is no screen", base.c_str());
    if (NVelLib::g_pDrawableFab == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", file.c_str());
    NVelLib::CDrawable* copy = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", instanceName.c_str(), parent, found);
    if (copy == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", file.c_str());
    // Held before Create runs, so code called from there already finds the root through GetRoot.
    m_root.Set(copy);
    copy->Create();
    m_instanceName = instanceName;
}

// A root already held is replaced here, not destroyed; CreateFromScreen destroys it beforehand.
NVelLib::CDrawable* CBaseControl::SetupFromFile(NVelLib::CObject* parent, const std::string& file)
{
    NVelLib::CDrawable* root = NVelLib::g_pDrawableFab != nullptr
                                   ? NVelLib::g_pDrawableFab->CreateType(parent, file.c_str(), nullptr, nullptr)
                                   : nullptr;
    if (root == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", file.c_str());
    m_root.Set(root);
    root->Create();
    // Asked from the holder again, not returned from the local pointer: if the root died during
    // its Create, the caller gets null and no dangling pointer.
    return GetRoot();
}

void CBaseControl::Destroy()
{
    m_instanceName.clear();
    if (GetRoot() == nullptr) {
        // Drops what is left of a root that died by itself. No signal follows, so a second Destroy
        // tells the listeners nothing.
        m_root.Set(nullptr);
        return;
    }
    DestroyHeld(m_root);
    DestroyHeld(m_modalBackground);
    m_controls.clear();
    m_instanceName.clear();
    // Emitted last, when the controller is already empty. A listener may delete the controller or
    // build it again, so no member may be touched after this line.
    m_destroyed.emit();
}

void CBaseControl::Update()
{
}

void CBaseControl::Reset()
{
    m_instanceName.clear();
}

void CBaseControl::OnShow()
{
}

void CBaseControl::OnHide()
{
}

void CBaseControl::Show(bool visible)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    // Showing the root can run handlers that delete the controller, and OnShow and OnHide are
    // virtual calls on it. They run on each call with a root, even if the visibility did not
    // change.
    const std::weak_ptr<void> alive = AliveToken();
    root->Show(visible);
    if (alive.expired())
        return;
    if (visible)
        OnShow();
    else
        OnHide();
}

NVelLib::CDrawable* CBaseControl::GetRoot() const
{
    return m_root.Get();
}

// Takes over a drawable built elsewhere, which Destroy and the destructor will then destroy. The
// previous root is not destroyed, and the new one's Create is not called.
void CBaseControl::SetRoot(NVelLib::CDrawable* root)
{
    m_root.Set(root);
}

void CBaseControl::SetPos(int x, int y)
{
    if (NVelLib::CDrawable* root = GetRoot())
        root->SetPos(x, y);
}

void CBaseControl::SetPos(const NVelLib::CPoint& p)
{
    SetPos(p.x, p.y);
}

void CBaseControl::SetModal(bool on)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    if (!on) {
        DestroyHeld(m_modalBackground);
        return;
    }
    NVelLib::CDrawable* background = m_modalBackground.Get();
    if (background == nullptr && NVelLib::g_pDrawableFab != nullptr) {
        // The suffix follows without a separator: a root named "MAP" gets "MAPMODAL_BG".
        const std::string name = root->GetName() + "MODAL_BG";
        background = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", name.c_str(), nullptr);
        if (background == nullptr)
            return;
        m_modalBackground.Set(background);
        background->Create();
        background->SetAbsPos(0, 0);
        const NVelLib::CContextObject context;
        // Without a client there is no display size to take, and the background keeps the size it
        // was created with.
        if (NVelLib::CVantorraClient* client = context.Context().Get())
            background->SetSize(client->DisplayXSize(), client->DisplayYSize());
    }
    // Also reached when the background already exists, so switching modal on again puts it back
    // right behind a root that has changed its place in the order.
    if (background != nullptr)
        background->InsertAfter(root);
}

NVelLib::CDrawable* CBaseControl::ModalBackground() const
{
    return m_modalBackground.Get();
}

void CBaseControl::RequestClose()
{
    if (GetRoot() != nullptr)
        m_closeRequest.emit();
}

// Destroy does not drop connections: a controller that is built again still reports to the same
// slots, and a slot connected twice is called twice.
void CBaseControl::ConnectCloseRequest(const sigc::slot<void()>& slot)
{
    m_closeRequest.connect(slot);
}

void CBaseControl::ConnectDestroyed(const sigc::slot<void()>& slot)
{
    m_destroyed.connect(slot);
}

// With the instance name "A_" the part "KAW_Name" gives "A_KAW_Name"; with an empty instance name
// the part is the full name.
std::string CBaseControl::ComposeChildName(const std::string& part) const
{
    return m_instanceName + part;
}

NVelLib::CDrawable* CBaseControl::FindNamedChild(const std::string& part)
{
    const std::string name = ComposeChildName(part);
    auto it = m_controls.find(name);
    if (it != m_controls.end()) {
        NVelLib::CDrawable* d = it->second.Get();
        // A destroyed drawable stays in memory until the window manager's next frame, so a pointer
        // that is not null is not enough. A stale entry is removed and the name looked up again,
        // which finds a successor of the same name.
        if (d != nullptr && !d->IsDestroyed())
            return d;
        m_controls.erase(it);
    }
    NVelLib::CDrawable* d = FindDrawable(name);
    // A miss is not cached, so a control created later is found by the next call.
    if (d == nullptr || d->IsDestroyed())
        return nullptr;
    m_controls[name].Set(d);
    return d;
}

// Creates nothing: it finds a control that the screen already brought along.
NVelLib::CDrawable* CBaseControl::CreateControl(const std::string& name, const std::string& className) const
{
    return RequireDrawable(ComposeChildName(name), className);
}

NVelLib::CDrawable* CBaseControl::RequireDrawable(const std::string& fullName, const std::string& className)
{
    NVelLib::CDrawable* d = FindDrawable(fullName);
    // The exact comparison also refuses derived classes: a "CTextBoxEx" does not pass for
    // "CTextBox". Missing and mistyped controls give the same message.
    if (d == nullptr || d->ClassName() != className)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", fullName.c_str());
    return d;
}

NVelLib::CDrawable* CBaseControl::OptionalControl(const std::string& name) const
{
    return FindDrawable(ComposeChildName(name));
}

NVelLib::CWindowManager* CBaseControl::CurrentWindowManager()
{
    const NVelLib::CContextObject context;
    NVelLib::CVantorraClient* client = context.Context().Get();
    return client != nullptr ? client->WindowManager() : nullptr;
}

NVelLib::CDrawable* CBaseControl::FindDrawable(const std::string& fullName)
{
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    return wm != nullptr ? wm->FindDrawable(fullName, 0) : nullptr;
}

// The root itself is not compared. A child's whole subtree is searched before its next sibling, so
// the first match in that order wins among like names.
NVelLib::CDrawable* CBaseControl::FindDescendant(NVelLib::CDrawable* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    for (NVelLib::CObject* child : root->Children()) {
        // Objects that are no drawables are skipped with everything below them; the test also
        // justifies the static_cast.
        if (!child->IsDrawableObject())
            continue;
        auto* d = static_cast<NVelLib::CDrawable*>(child);
        if (d->GetName() == name)
            return d;
        if (NVelLib::CDrawable* found = FindDescendant(d, name))
            return found;
    }
    return nullptr;
}

std::string CBaseControl::ScreenBaseName(const std::string& file)
{
    // "KONVOI_AUSWAHL_800x600.screen" has its last '_' at index 14, which leaves "KONVOI_AUSWAHL".
    const std::size_t cut = file.rfind('_');
    return cut == std::string::npos ? file : file.substr(0, cut);
}

void CopyTextBoxContent(NVelLib::CDrawable* target, NVelLib::CDrawable* source)
{
    if (target == nullptr || source == nullptr || target == source)
        return;
    // Everything the target is to keep must be read before the copy, which overwrites it.
    NVelLib::CPoint pos;
    target->Pos(pos);
    int w = 0, h = 0;
    target->Size(w, h);
    const bool visible = target->IsVisible();
    // Both class names must match exactly for the cast below; for any other pair the target's text
    // and font are not saved.
    const std::string& textBox = NVelLib::ClassNames::CTextBox;
    auto* text = target->ClassName() == textBox && source->ClassName() == textBox
                     ? static_cast<NVelLib::CTextBox*>(target)
                     : nullptr;
    std::u16string ownText;
    NVelLib::CFontPtr ownFont;
    if (text != nullptr) {
        ownText = text->Text();
        ownFont = text->Font();
    }
    // Copy writes from the object it is called on into its argument, so the source is the
    // receiver.
    source->Copy(target);
    // Moving, sizing and showing post events whose handlers may delete the target.
    const std::weak_ptr<void> alive = target->AliveToken();
    target->SetPos(pos);
    if (!alive.expired())
        target->SetSize(w, h);
    if (!alive.expired())
        target->Show(visible);
    if (alive.expired() || text == nullptr)
        return;
    text->Text(ownText);
    text->Font(ownFont);
    // Marked only after text and font are both back, so the new layout is made from the final
    // pair.
    text->LayoutDirty(true);
}
