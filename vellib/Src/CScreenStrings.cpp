/*
 * Loads a table of UTF-16 texts, checks it once, then looks texts up by id directly in the raw
 * bytes. Both loads drop the old table first and pass the new bytes through TableFault; the
 * lookups rely on that check and read offsets and lengths without testing them again. The bytes
 * live either in the engine's block or in a copy, and Data hides which. GetString finds a text and
 * then fills its placeholders.
 */
#include "Src/CScreenStrings.h"

#include "Support/CArchiveManager.h"

#include <cstring>

namespace NVelLib {

namespace {

// Joining single bytes needs no alignment. Each byte is widened to unsigned first, so that the
// shift by 24 cannot run into the sign bit of an int.
std::int32_t GetI32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

}  // namespace

CScreenStrings::CScreenStrings() = default;

CScreenStrings::~CScreenStrings()
{
    Clear();
}

void CScreenStrings::Clear()
{
    m_resource.Reset();
    m_copy.clear();
    m_copy.shrink_to_fit();
}

const unsigned char* CScreenStrings::Data() const
{
    if (!m_copy.empty())
        return m_copy.data();
    return m_resource ? m_resource->Data() : nullptr;
}

std::uint32_t CScreenStrings::Size() const
{
    if (!m_copy.empty())
        return static_cast<std::uint32_t>(m_copy.size());
    return m_resource ? m_resource->Size() : 0;
}

bool CScreenStrings::IsValidTable(const unsigned char* data, std::uint32_t size)
{
    return TableFault(data, size) == nullptr;
}

const char* CScreenStrings::TableFault(const unsigned char* data, std::uint32_t size)
{
    if (!data || size < 4)
        return "the file is too short for its count";
    const std::int32_t n = GetI32(data);
    if (n < 0)
        return "its count is negative";
    // The product is taken in 64 bits: a count of 0x10000000 times 16 would wrap to 0 in 32 bits
    // and pass.
    if (4 + static_cast<std::uint64_t>(n) * RecordSize > size)
        return "its records run past the end of the file";
    // Text offsets count from byte 4, so the count field is left out of the limit.
    const std::uint64_t textBytes = size - 4;
    for (std::int32_t i = 0; i < n; ++i) {
        const unsigned char* r = data + 4 + static_cast<std::size_t>(i) * RecordSize;
        const std::int32_t offset = GetI32(r + 4);
        const std::int32_t length = GetI32(r + 12);
        if (offset < 0 || length < 0 ||
            static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > textBytes)
            return "a text lies outside the file";
        if (length & 1)
            return "a text has an odd number of bytes";
        // Equal ids pass; a lookup then returns whichever of them it probes first.
        if (i > 0 && GetI32(r) < GetI32(r - RecordSize))
            return "its ids are out of their ascending order";
    }
    return nullptr;
}

bool CScreenStrings::LoadScreenStrings(const char* fileName)
{
    Clear();
    // The reason is set ahead of the steps that can fail, so an early return leaves the matching
    // one behind.
    m_fault = "the file is not in the data set";
    const arc_container container = ArchiveContainer();
    if (!container || !fileName || !arc_Exists(container, fileName))
        return false;
    m_fault = "the file cannot be read";
    try {
        if (!m_resource.Load(EngineResourceManager(), fileName))
            return false;
    } catch (NVantorra::IBaseException* e) {
        e->Release();
        return false;
    }
    if (const char* fault = TableFault(m_resource->Data(), m_resource->Size())) {
        m_fault = fault;
        m_resource.Reset();
        return false;
    }
    m_fault.clear();
    return true;
}

bool CScreenStrings::LoadBuffer(const void* data, std::uint32_t size)
{
    // The old table goes before the new bytes are checked, so a refused buffer leaves none loaded.
    Clear();
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (const char* fault = TableFault(bytes, data ? size : 0)) {
        m_fault = fault;
        return false;
    }
    m_fault.clear();
    m_copy.assign(bytes, bytes + size);
    return true;
}

bool CScreenStrings::FindString(std::uint32_t id, std::u16string& out) const
{
    const unsigned char* data = Data();
    if (!data || id == NeverFound)
        return false;
    // The records are sorted by signed id, so the search must compare signed too: 0x80000000 sorts
    // before 0.
    const std::int32_t wanted = static_cast<std::int32_t>(id);
    const std::int32_t n = GetI32(data);
    // A miss from here on leaves the text empty, while the return above leaves the caller's text
    // as it was.
    out.clear();
    std::int32_t lo = 0;
    std::int32_t hi = n - 1;
    // The first probe is the middle record rounded up, the later ones rounded down.
    std::int32_t probe = n / 2;
    // With 4 records the probes for the second one are 2, 0 and 1. An empty table has hi = -1, so
    // the loop ends before a record is read.
    for (; lo <= hi; probe = (lo + hi) / 2) {
        const unsigned char* r = data + 4 + static_cast<std::size_t>(probe) * RecordSize;
        const std::int32_t recordId = GetI32(r);
        if (recordId < wanted) {
            lo = probe + 1;
        } else if (recordId > wanted) {
            hi = probe - 1;
        } else {
            const std::uint32_t offset = static_cast<std::uint32_t>(GetI32(r + 4));
            const std::uint32_t length = static_cast<std::uint32_t>(GetI32(r + 12));
            const unsigned char* text = data + 4 + offset;
            // The stored length is in bytes, two per UTF-16 unit with the low byte first.
            out.resize(length / 2);
            for (std::uint32_t i = 0; i < length / 2; ++i)
                out[i] = static_cast<char16_t>(text[2 * i] | (text[2 * i + 1] << 8));
            return true;
        }
    }
    return false;
}

bool CScreenStrings::GetString(std::u16string& out, std::uint32_t id, const std::vector<std::u16string>& args) const
{
    if (!FindString(id, out))
        return false;
    FillStringArguments(out, args);
    return true;
}

bool CScreenStrings::GetString(std::u16string& out, std::uint32_t id, va_list* cursor) const
{
    if (!FindString(id, out))
        return false;
    if (cursor)
        FillStringArguments(out, TakeTextArguments(cursor));
    return true;
}

// The arguments must end with a null pointer even when there are no texts, since a hit reads until
// it meets one.
bool CScreenStrings::GetStringEllipse(std::u16string& out, std::uint32_t id, ...) const
{
    va_list ap;
    va_start(ap, id);
    const bool found = GetString(out, id, &ap);
    va_end(ap);
    return found;
}

// The cursor comes by pointer so that the caller's own list moves on past the null pointer.
std::vector<std::u16string> TakeTextArguments(va_list* cursor)
{
    std::vector<std::u16string> args;
    if (!cursor)
        return args;
    while (const char16_t* a = va_arg(*cursor, const char16_t*))
        args.emplace_back(a);
    return args;
}

void FillStringArguments(std::u16string& text, const std::vector<std::u16string>& args)
{
    std::size_t pos = 0;
    while ((pos = text.find(u'%', pos)) != std::u16string::npos) {
        std::size_t digitsEnd = pos + 1;
        std::uint64_t n = 0;
        while (digitsEnd < text.size() && text[digitsEnd] >= u'0' && text[digitsEnd] <= u'9') {
            // Once n exceeds the number of arguments it stops growing, so a long run of digits
            // cannot overflow it and it stays out of range.
            if (n <= args.size())
                n = n * 10 + static_cast<std::uint64_t>(text[digitsEnd] - u'0');
            ++digitsEnd;
        }
        // The whole run of digits forms the number: with two arguments "%2" is replaced, but "%12"
        // stays as it is and does not become argument 1 followed by "2".
        if (n >= 1 && n <= args.size()) {
            const std::u16string& arg = args[static_cast<std::size_t>(n - 1)];
            text.replace(pos, digitsEnd - pos, arg);
            pos += arg.size();
        } else {
            ++pos;
        }
    }
}

}  // namespace NVelLib
