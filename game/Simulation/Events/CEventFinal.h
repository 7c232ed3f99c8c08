// The final event of older savegames (event class 11): a flag byte, 0 or 1; it ends when it comes
// due.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventFinal : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 11;
    static constexpr const char* MODULE = "Simulation\\Events\\EventFinal";
    static constexpr std::int32_t LINE_BAD_FLAG = 49;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    void MemoryWrite(CMemStream& stream) const override { stream.WriteU8(flag != 0 ? 1 : 0); }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override { return 0; }

    std::uint8_t flag = 1;
};
