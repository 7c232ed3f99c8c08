// The base of every screen, window, panel and dialog controller. A controller is no drawable: it
// owns one root drawable built from a screen file by the drawable factory (or copied from a
// loaded template screen), optionally a modal background that catches the mouse for everything
// below, a close-request and a destroyed signal, an instance name and a cache of its controls.
//
// The owner creates the controller, builds it (Create, CreateFromTemplate, Setup or
// CreateFromScreen), places it, connects its close request; a handler inside the screen calls
// RequestClose and the owner's close handler destroys and deletes the controller. Controls are
// found by their full name in the current client's window manager (names are global) and their
// class name is compared exactly.
#pragma once

#include "Frontend2D/THeld.h"

#include "Src/CObject.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace NVelLib {
class CDrawable;
class CWindowManager;
}  // namespace NVelLib

class CBaseControl : public NVelLib::CObject {
public:
    CBaseControl();
    // Destroys the root and the modal background without emitting the destroyed signal.
    ~CBaseControl() override;

    // Builds the root from the file (SetupFromFile).
    virtual NVelLib::CDrawable* Setup(const std::string& file, NVelLib::CObject* parent);
    // Empty: every screen with a file of its own overrides it.
    virtual void Create(NVelLib::CObject* parent);
    // Empty: screens built from a shared template override it.
    virtual void CreateFromTemplate(const std::string& instanceName, NVelLib::CObject* parent);
    // Destroys an existing root, then takes the screen of the file's base name (the name up to
    // its last '_') when one is loaded and copies it under the instance name, else loads the
    // file itself. A loaded drawable of the base name that is no "CScreen" throws.
    virtual void CreateFromScreen(const std::string& instanceName, const std::string& file, NVelLib::CObject* parent);
    // Destroys the root and the modal background and emits the destroyed signal; nothing on an
    // empty controller.
    virtual void Destroy();
    virtual void Update();
    // Clears the instance name; subclasses clear their own data and call it.
    virtual void Reset();
    virtual void OnShow();
    virtual void OnHide();
    virtual void Show(bool visible);

    // The root, or null before set-up, after Destroy and once the root has died under the
    // controller (its parent deleted it).
    NVelLib::CDrawable* GetRoot() const;
    void SetRoot(NVelLib::CDrawable* root);
    void SetPos(int x, int y);
    void SetPos(const NVelLib::CPoint& p);

    // Builds the root from the screen file under the parent and calls its Create. Throws
    // "CBaseControl::SetupFromFile : Could not load screenfile: '%s'" when the factory fails.
    NVelLib::CDrawable* SetupFromFile(NVelLib::CObject* parent, const std::string& file);
    // On: a full-display plain drawable named after the root + "MODAL_BG", right behind the root.
    void SetModal(bool on);
    bool IsModal() const { return m_modalBackground.Get() != nullptr; }
    NVelLib::CDrawable* ModalBackground() const;
    // Emits the close request when a root exists. The handler may delete the controller.
    void RequestClose();
    void ConnectCloseRequest(const sigc::slot<void()>& slot);
    void ConnectDestroyed(const sigc::slot<void()>& slot);

    const std::string& InstanceName() const { return m_instanceName; }
    // The instance name followed by the part name.
    std::string ComposeChildName(const std::string& part) const;
    // The control of the composed name: from the cache, else from the window manager (then
    // cached); null when there is none, when it is destroyed or when it has died since.
    NVelLib::CDrawable* FindNamedChild(const std::string& part);

    // The lookup rule. A required control is looked up under its full name (the instance name in
    // front of the name given) and must report exactly the class name; a missing or mistyped one
    // throws "?::CreateControl : Could not load drawable: '%s'" with the full name.
    NVelLib::CDrawable* CreateControl(const std::string& name, const std::string& className) const;
    template <class T>
    T* CreateControl(const std::string& name, const std::string& className) const
    {
        return dynamic_cast<T*>(CreateControl(name, className));
    }
    // An optional control: the same lookup without the class check; null when missing.
    NVelLib::CDrawable* OptionalControl(const std::string& name) const;

    // The window manager of the current client, or null without one.
    static NVelLib::CWindowManager* CurrentWindowManager();
    // Looks a drawable up by its full name in the current client's window manager.
    static NVelLib::CDrawable* FindDrawable(const std::string& fullName);
    // The same, of exactly the class; else throws the lookup error with the full name.
    static NVelLib::CDrawable* RequireDrawable(const std::string& fullName, const std::string& className);
    // The drawable of the name among the root's descendants (depth first), or null: a lookup that
    // keeps apart copies of one template whose drawables carry like names.
    static NVelLib::CDrawable* FindDescendant(NVelLib::CDrawable* root, const std::string& name);
    // The base name of a screen file: up to, not including, its last '_'; the whole name without.
    static std::string ScreenBaseName(const std::string& file);

    // Shared with whoever must notice the controller's deletion inside a callback.
    std::weak_ptr<void> AliveToken() const { return m_alive; }

protected:
    void SetInstanceName(const std::string& name) { m_instanceName = name; }

private:
    using SHeld = THeld<NVelLib::CDrawable>;

    // Destroys what is held through the library and forgets it.
    static void DestroyHeld(SHeld& held);

    SHeld m_root;
    SHeld m_modalBackground;
    sigc::signal<void()> m_closeRequest;
    sigc::signal<void()> m_destroyed;
    std::string m_instanceName;
    std::map<std::string, SHeld> m_controls;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Restyles the target with the look of the source: every property of the source is copied onto
// the target, which then gets back its own position, size and visibility and, when both are
// "CTextBox" drawables, its own text and font, laid out again.
void CopyTextBoxContent(NVelLib::CDrawable* target, NVelLib::CDrawable* source);
