// A per-type script timer (event class 26): when it comes due one timer of the named mission
// type has run out.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <string>

class CEventScriptTimer : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 26;

    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // The mission type's name.
    void MemoryWrite(CMemStream& stream) const override { WriteEventString(stream, typeName); }
    void MemoryRead(CMemStream& stream, std::uint32_t /*version*/) override { typeName = ReadEventString(stream); }
    std::uint32_t Work() override;

    std::string typeName;
};

// Script Script_SetTimer.
void SetScriptTimer(const std::string& typeName, std::uint32_t startTime);
