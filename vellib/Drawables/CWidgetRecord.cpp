/*
 * Holds a widget's property block as raw bytes and turns typed accesses at byte offsets into
 * little-endian words, floats and zero-terminated names. A record is built with its size, filled
 * by Read or by the setters, and put out whole by Write. Numbers outside the block read as 0,
 * names as empty, and writes there are ignored. CVFBaseException ends in Read and Write as a log
 * entry and a false result.
 */
#include "Drawables/CWidgetRecord.h"

#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CObject.h"
#include "Src/CStringManager.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstring>

namespace NVelLib {

namespace {
constexpr unsigned kMsgEof = 1;
constexpr unsigned kMsgSize = 2;
constexpr unsigned kMsgSave = 6;
}  // namespace

CDrawable* CreateChild(CDrawable* parent, CVelFile& file)
{
    return g_pDrawableFab ? g_pDrawableFab->CreateType(parent, file, nullptr, nullptr) : nullptr;
}

CTimerManager* WidgetTimers(const CObject& object)
{
    CVantorraClient* client = object.Context().Get();
    return client ? client->TimerManager() : nullptr;
}

CIMHandler* WidgetIMHandler(const CObject& object)
{
    CVantorraClient* client = object.Context().Get();
    return client ? client->IMHandler() : nullptr;
}

SRecordText SRecordText::OfKey(const std::string& key)
{
    SRecordText t;
    if (key.empty() || key == TEXTID_NONE)
        return t;
    t.key = key;
    t.id = static_cast<std::int32_t>(HashTextId(key.c_str()));
    return t;
}

// At least four bytes are allocated, so that the size word at offset 0 has room.
CWidgetRecord::CWidgetRecord(std::uint32_t size) : m_bytes(std::max<std::uint32_t>(size, 4), 0)
{
    U32(0, size);
}

// The word is put together byte by byte, so the result depends neither on the machine's byte order
// nor on the offset's alignment: the bytes 10 01 00 00 (hex) give 272.
std::int32_t CWidgetRecord::I32(std::size_t offset) const
{
    if (offset + 4 > m_bytes.size())
        return 0;
    const std::uint32_t v = static_cast<std::uint32_t>(m_bytes[offset]) |
                            (static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8) |
                            (static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16) |
                            (static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24);
    return static_cast<std::int32_t>(v);
}

void CWidgetRecord::I32(std::size_t offset, std::int32_t value)
{
    if (offset + 4 > m_bytes.size())
        return;
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bit pattern is copied, not the value converted; an offset out of range gives 0.0 because the
// word read is 0.
float CWidgetRecord::F32(std::size_t offset) const
{
    const std::uint32_t v = U32(offset);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void CWidgetRecord::F32(std::size_t offset, float value)
{
    std::uint32_t v;
    std::memcpy(&v, &value, 4);
    U32(offset, v);
}

std::string CWidgetRecord::Text(std::size_t offset, std::size_t field) const
{
    if (offset >= m_bytes.size())
        return {};
    // Cut to the rest of the block, so that a name without a terminator still ends inside it.
    field = std::min(field, m_bytes.size() - offset);
    const char* p = reinterpret_cast<const char*>(m_bytes.data() + offset);
    return std::string(p, strnlen(p, field));
}

void CWidgetRecord::Text(std::size_t offset, const std::string& text, std::size_t field)
{
    if (offset >= m_bytes.size() || field == 0)
        return;
    field = std::min(field, m_bytes.size() - offset);
    // Clearing the whole field first removes the tail of a longer old name. At most field - 1
    // bytes follow, so a 300-byte text in a 256-byte field keeps 255 bytes and a final zero.
    std::memset(m_bytes.data() + offset, 0, field);
    std::memcpy(m_bytes.data() + offset, text.data(), std::min(text.size(), field - 1));
}

bool CWidgetRecord::Read(CVelFile& file, const std::string& drawable, const char* source, unsigned line)
{
    const std::uint32_t expected = Size();
    try {
        file.Read(m_bytes.data(), expected);
    } catch (const CVFBaseException&) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, source, line, kMsgEof, drawable);
        return false;
    }
    if (U32(0) != expected && g_pLogger)
        g_pLogger->Add(CLogger::ERROR, source, line, kMsgSize, drawable);
    return true;
}

bool CWidgetRecord::Write(CVelFile& file, const std::string& drawable, const char* source, unsigned line) const
{
    try {
        file.Write(m_bytes.data(), Size());
    } catch (const CVFBaseException&) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, source, line, kMsgSave, drawable);
        return false;
    }
    return true;
}

}  // namespace NVelLib
