// The menus' screen controller base: a controller owns one root drawable built from a screen
// file, binds its controls by name and class, and is built, shown, refreshed and destroyed by
// its owner. This is the least form that the menus use until the game's screen controller base
// joins them; its operations carry that base's names.
#pragma once

#include "Src/CObject.h"

#include <sigc++/sigc++.h>

#include <string>

namespace NVelLib {
class CDrawable;
}

class CMenuControl : public NVelLib::CObject {
public:
    CMenuControl();
    ~CMenuControl() override;

    NVelLib::CDrawable* GetRoot() const { return m_root; }
    // Builds the root from the screen file under the parent; throws NOrvane::CException
    // "CBaseControl::SetupFromFile : Could not load screenfile: '%s'".
    NVelLib::CDrawable* SetupFromFile(NVelLib::CObject* parent, const std::string& file);
    void SetPos(int x, int y);

    virtual void Create(NVelLib::CObject* parent);
    // Destroys the root and emits destroyed; nothing without a root.
    virtual void Destroy();
    virtual void Update() {}
    virtual void Reset() {}
    virtual void Show(bool visible);
    bool IsShown() const;

    void RequestClose();
    sigc::signal<void()> closeRequest;
    sigc::signal<void()> destroyed;

    // The control of that name in the current client's window manager; with a class name it must
    // be of exactly that class, else NOrvane::CException "?::CreateControl : Could not load
    // drawable: '%s'". Without one, a missing control is null.
    static NVelLib::CDrawable* FindControl(const std::string& name, const char* className);

protected:
    NVelLib::CDrawable* m_root = nullptr;
};
