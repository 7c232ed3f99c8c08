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

void CNames::Clear()
{
    m_customCount = m_convoyCount = m_convoyCapacity = 0;
    m_customNames.clear();
    m_convoyNames.clear();
    for (std::uint8_t& c : m_counters)
        c = 0;
    for (std::u16string& name : m_townNames)
        name.clear();
}

void CNames::MemoryWrite(CMemStream& stream) const
{
    const std::uint16_t custom = m_customCount < MAX_CUSTOM_NAMES ? m_customCount : MAX_CUSTOM_NAMES;
    stream.WriteU16(custom);
    stream.WriteU16(m_convoyCapacity);
    stream.WriteU16(m_convoyCount);
    for (std::uint16_t i = 0; i < custom; ++i)
        stream.WriteArray<std::uint16_t>(m_customNames[i]);
    for (std::uint16_t i = 0; i < m_convoyCount; ++i)
        stream.WriteArray<std::uint16_t>(m_convoyNames[i]);
    stream.WriteArray<std::uint8_t>(m_counters);
    for (const std::u16string& name : m_townNames) {
        for (const char16_t c : name)
            stream.WriteU16(static_cast<std::uint16_t>(c));
        stream.WriteU16(0);
    }
    stream.WriteU8(255);
}

void CNames::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    try {
        ReadBlock(stream, version);
    } catch (...) {
        Clear();
        throw;
    }
}

namespace {

// A zero-terminated name of at most `limit` characters with its terminator; longer: the line.
std::u16string ReadTownName(CMemStream& stream, unsigned limit, std::int32_t tooLong)
{
    std::u16string name;
    for (std::uint16_t c = stream.ReadU16(); c != 0; c = stream.ReadU16()) {
        if (name.size() + 1 >= limit)
            throw CLoadExeption(CNames::MODULE, tooLong);
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

}  // namespace

void CNames::ReadBlock(CMemStream& stream, std::uint32_t version)
{
    Clear();
    const std::uint16_t custom = stream.ReadU16();
    if (custom > MAX_CUSTOM_NAMES)
        throw CLoadExeption(MODULE, 119);
    const std::uint16_t capacity = stream.ReadU16();
    const std::uint16_t convoys = stream.ReadU16();
    // The names go into a table of the saved capacity: more names than room is a damaged block.
    if (convoys > capacity)
        throw CLoadExeption(MODULE, 145);
    stream.CheckRead(std::uint32_t(custom) * CUSTOM_NAME_CHARS * 2 + std::uint32_t(convoys) * CONVOY_NAME_CHARS * 2);
    m_customNames.resize(custom);
    for (CustomName& name : m_customNames)
        stream.ReadArray<std::uint16_t>(name);
    m_convoyNames.resize(capacity);
    for (std::uint16_t i = 0; i < convoys; ++i)
        stream.ReadArray<std::uint16_t>(m_convoyNames[i]);
    stream.ReadArray<std::uint8_t>(m_counters);
    m_customCount = custom;
    m_convoyCapacity = capacity;
    m_convoyCount = convoys;
    if (version >= 1088) {
        for (std::u16string& name : m_townNames)
            name = ReadTownName(stream, TOWN_NAME_CHARS, 178);
        if (stream.ReadU8() != 255)
            throw CLoadExeption(MODULE, 186);
        return;
    }
    for (std::uint8_t index = stream.ReadU8(); index != 255; index = stream.ReadU8()) {
        if (index < FIRST_FOUNDED_TOWN || index >= FIRST_FOUNDED_TOWN + TOWN_NAMES - 1)
            throw CLoadExeption(MODULE, 201);
        m_townNames[index - FIRST_FOUNDED_TOWN] = ReadTownName(stream, TOWN_NAME_CHARS, 223);
    }
}
