// The final event of older savegames (event class 11): a flag byte, 0 or 1; it ends when it comes
// due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventFinal : public TEvent<CEventFinal, EVENT_FINAL> {
public:
    static constexpr const char* MODULE = "Simulation\\Events\\EventFinal";
    static constexpr std::int32_t LINE_BAD_FLAG = 49;

    // The flag; a loaded value above 1 is refused.
    template <class V>
    void Fields(V& v)
    {
        v.U8(flag);
        v.AtMost(flag, 1, MODULE, LINE_BAD_FLAG);
    }
    std::uint32_t Work() override { return 0; }

    std::uint8_t flag = 1;
};
