// The keyboard query: key messages go to the window manager of the query's own client.
#pragma once

#include "Src/CInputQuery.h"

namespace NVelLib {

class CKeyboardInputQuery : public CInputQuery {
public:
    CKeyboardInputQuery();
    ~CKeyboardInputQuery() override;

    // True; stores nothing.
    bool Init(CWindowManager* windowManager) override;
    unsigned long GetNextTimeStamp() const override { return EndOfEvents; }
    void QueryDevice() override {}

    void KeyDown(unsigned vk, unsigned repeat, unsigned flags);
    void KeyUp(unsigned vk, unsigned repeat, unsigned flags);
};

}  // namespace NVelLib
