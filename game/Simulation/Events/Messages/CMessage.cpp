/*
 * Builds one message and answers questions about it. The constructor replaces the values of a
 * convoy message with the convoy's name while the convoy still resolves; other messages keep their
 * values as posted. Handles are resolved anew on each request, so no object pointer is stored.
 */
#include "Simulation/Events/Messages/CMessage.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

CMessage::CMessage(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second,
                   std::u16string text)
    : m_type(type), m_handle(handle), m_value(value), m_second(second), m_text(std::move(text))
{
    if (!IsConvoyType(type))
        return;
    const CKonvoi* convoy = GetConvoy();
    if (convoy == nullptr)
        return;
    m_second = value;
    if (convoy->NameIndex != 0xffff) {
        m_value = convoy->NameIndex;
        return;
    }
    const CCaptain* captain = convoy->GetCaptain();
    const std::uint32_t first = captain != nullptr ? captain->FirstName : 255;
    const std::uint32_t last = captain != nullptr ? captain->LastName : 255;
    // The top bit marks a captain's name: first name 3 and surname 7 give 0x80000307. Without a
    // captain both bytes are 255, giving 0x8000ffff.
    m_value = std::int32_t(0x80000000u | first << 8 | last);
}

bool CMessage::IsConvoyType(std::int32_t type)
{
    switch (type) {
    case 1:
    case 7:
    case 12:
    case 23:
    case 24:
    case 37:
    case 38:
        return true;
    default:
        return false;
    }
}

int CMessage::GetSoundRow() const
{
    switch (m_type) {
    case 2:
        return 91;
    case 3:
        return 92;
    case 8:
        // Rows 80 to 90, so a value of 12 still gives 90.
        return 80 + std::clamp(m_value, 0, 10);
    case 13:
        return 93;
    case 14:
        return 94;
    case 16:
        return 96;
    case 19:
        return 95;
    case 22:
        return 97;
    case 41:
        return 104;
    case 42:
        return 105;
    case 46:
        return 102;
    case 47:
        return 103;
    default:
        return -1;
    }
}

CStadt* CMessage::GetTown() const
{
    return CStadtHandle(CObjectHandle(m_handle)).Resolve();
}

CKonvoi* CMessage::GetConvoy() const
{
    return CConvoyHandle(CObjectHandle(m_handle)).Resolve();
}
