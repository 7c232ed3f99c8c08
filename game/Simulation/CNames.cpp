#include "Simulation/CNames.h"

CNames g_Names;

std::uint16_t CNames::GetNameCount(std::uint8_t kind) const
{
    switch (kind) {
    case KIND_FIRST_NAME:
        return std::uint16_t(130 + m_customCount);
    case KIND_LAST_NAME:
        return std::uint16_t(100 + m_customCount);
    case KIND_CONVOY:
        return m_convoyCount;
    case KIND_BUCCANEER:
        return 50;
    case KIND_NATION:
        return 4;
    default:
        return 0;
    }
}

void CNames::FormatName(std::uint8_t, std::uint16_t, std::u16string& text) const
{
    text.clear();
}

void CNames::GetTownName(CStadtHandle, std::u16string& text) const
{
    text.clear();
}
