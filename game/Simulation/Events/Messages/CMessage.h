// One queued message for the player: its type (1-72), the object it is about (a town, convoy or
// pirate-island handle by type), two values, and for the script types 71 and 72 the text.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

class CMessage {
public:
    // The convoy messages capture the convoy's name at posting, so that it can be shown once the
    // convoy is gone: the second value takes the posted value, and the value becomes the
    // convoy's pooled-name index, or 0x80000000 | first-name << 8 | surname of its captain.
    CMessage(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second,
             std::u16string text = {});

    std::int32_t GetType() const { return m_type; }
    std::uint32_t GetHandle() const { return m_handle; }
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetSecondValue() const { return m_second; }
    const std::u16string& GetText() const { return m_text; }

    // What is played when the message is shown: the number of the town menu's video (the
    // interface bar plays it); -1 for none.
    int GetSoundRow() const;
    // The town or the convoy of the handle, null when it is none or gone.
    CStadt* GetTown() const;
    CKonvoi* GetConvoy() const;

    // Whether the type names a convoy whose name is captured.
    static bool IsConvoyType(std::int32_t type);

private:
    std::int32_t m_type;
    std::uint32_t m_handle;
    std::int32_t m_value;
    std::int32_t m_second;
    std::u16string m_text;
};
