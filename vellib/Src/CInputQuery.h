// An input source of a client: mouse and key messages from the window procedure go through it
// to the window manager. Built as an event source with time stamps; the queries of this library
// queue nothing and deliver at once.
#pragma once

#include "Src/CContextObject.h"

#include <sigc++/sigc++.h>

#include <cstdint>

namespace NVelLib {

class CWindowManager;

class CInputQuery : public CContextObject, public virtual sigc::trackable {
public:
    static constexpr unsigned long EndOfEvents = 0xFFFFFFFFul;

    CInputQuery();
    ~CInputQuery() override;

    // Stores the window manager and makes sure the shared DirectInput object exists; true when
    // it does.
    virtual bool Init(CWindowManager* windowManager);
    virtual void DeInit();
    virtual bool ReInit(CWindowManager* windowManager);
    virtual unsigned long GetNextTimeStamp() const = 0;
    virtual void QueryDevice() = 0;

protected:
    CWindowManager* GetWindowManager() const { return m_pWindowManager; }

private:
    CWindowManager* m_pWindowManager = nullptr;
};

}  // namespace NVelLib
