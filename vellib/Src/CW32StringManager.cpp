/*
 * Looks up texts by a 32-bit id across the loaded string tables, plain or with arguments filled
 * in, and hands them back as strings or through a caller's buffer. The calls that take a text id
 * hash it with HashTextId and go through the id overloads, which ask the tables in map order until
 * one answers. The variadic overloads wrap their arguments in a va_list and share the cursor
 * versions. AddStringRes and RemoveStringRes change the set of tables, and m_bReportMissing
 * decides whether a miss yields a visible marker.
 */
#include "Src/CW32StringManager.h"

#include "Src/CLogger.h"
#include "Support/CArchiveManager.h"

#include "OrvaneException.h"

#include <algorithm>

namespace NVelLib {

namespace {

constexpr const char* kSource = ".\\Src\\VelStringManager";
// Library messages: "Stringresource %s doppelt geladen!", "Fehler beim Einlesen der
// Stringresource-Datei %s!", "Konnte Stringresource-Datei %s nicht finden.".
constexpr unsigned int kMsgTableTwice = 7;
constexpr unsigned int kMsgTableNotRead = 8;
constexpr unsigned int kMsgTableNotFound = 9;

// One byte becomes one UTF-16 unit of the same value; no code page or UTF-8 decoding takes place.
// Reading the bytes as unsigned keeps high ones from being sign-extended: 0xE4 gives U+00E4, where
// a signed char would give 0xFFE4.
std::u16string Widen(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

}  // namespace

void CopyToStringBuffer(const std::u16string& text, char16_t* buffer, std::uint32_t& length)
{
    const std::size_t n = text.size();
    if (!buffer || length == 0) {
        // The length reported here leaves out the terminating zero, so a caller that sizes a
        // buffer by it must add one.
        length = static_cast<std::uint32_t>(n);
        return;
    }
    // With the text Hello (n is 5) and a length of 4, copy is 4: four units go in, the zero
    // replaces the last, the buffer holds Hel and length becomes 6. With a length of 10, copy is
    // 6: five units and the zero are written and length stays 10.
    const std::size_t copy = std::min<std::size_t>(length, n + 1);
    std::copy_n(text.data(), std::min(copy, n), buffer);
    buffer[copy - 1] = u'\0';
    if (length < n + 1)
        length = static_cast<std::uint32_t>(n + 1);
}

CW32StringManager::CW32StringManager() = default;

CW32StringManager::~CW32StringManager()
{
    m_mapTables.clear();
    ClearScriptDirs();
}

std::u16string CW32StringManager::HashMarker(std::uint32_t id)
{
    // Id 0x1F gives !Missing! HASH:0x0000001f.
    return Widen(NOrvane::Format("!Missing! HASH:0x%08x", id));
}

std::u16string CW32StringManager::NameMarker(const std::string& textId)
{
    return u"!Missing! NAME:" + Widen(textId);
}

void CW32StringManager::NameOnMiss(bool found, const std::string& textId, std::u16string& out) const
{
    // The id overload may already have put its hash marker in out; the text id says more to a
    // reader, so it wins. With reporting off, out is left alone.
    if (!found && m_bReportMissing)
        out = NameMarker(textId);
}

// ---- by string id, through the tables ----

bool CW32StringManager::LoadStringRes(std::uint32_t id, std::u16string& out)
{
    for (const auto& [name, table] : m_mapTables)
        if (table->FindString(id, out))
            return true;
    if (m_bReportMissing)
        out = HashMarker(id);
    return false;
}

std::u16string CW32StringManager::LoadStringRes(std::uint32_t id)
{
    std::u16string out;
    LoadStringRes(id, out);
    return out;
}

bool CW32StringManager::LoadStringRes(std::uint32_t id, char16_t* buffer, std::uint32_t& length)
{
    std::u16string text;
    bool found = false;
    for (const auto& [name, table] : m_mapTables)
        if ((found = table->FindString(id, text)))
            break;
    if (!found) {
        // A miss sets text afresh, so the buffer receives the marker or, with reporting off, an
        // empty terminated string instead of keeping its old contents.
        text = m_bReportMissing ? HashMarker(id) : std::u16string();
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, __LINE__, "StringID not found. Id: %x.\n", id);
    }
    CopyToStringBuffer(text, buffer, length);
    return found;
}

// Unlike the cursor version, a miss here writes neither a marker nor a log line;
// LoadStringResFillRet puts in the name marker itself.
bool CW32StringManager::LoadStringResFill(std::uint32_t id, std::u16string* out,
                                          const std::vector<std::u16string>& args)
{
    std::u16string scratch;
    std::u16string& target = out ? *out : scratch;
    for (const auto& [name, table] : m_mapTables)
        if (table->GetString(target, id, args))
            return true;
    return false;
}

bool CW32StringManager::LoadStringResFill(std::uint32_t id, std::u16string* out, va_list* cursor)
{
    // A null out still runs the lookup, against scratch, so a caller can ask merely whether the id
    // is known.
    std::u16string scratch;
    std::u16string& target = out ? *out : scratch;
    for (const auto& [name, table] : m_mapTables)
        if (table->GetString(target, id, cursor))
            return true;
    if (m_bReportMissing)
        target = HashMarker(id);
    if (g_pLogger)
        g_pLogger->Add(CLogger::WARNING, kSource, __LINE__, "StringID not found. Hash: %x.\n", id);
    return false;
}

bool CW32StringManager::LoadStringResFill(std::uint32_t id, std::u16string* out, ...)
{
    va_list ap;
    va_start(ap, out);
    const bool found = LoadStringResFill(id, out, &ap);
    va_end(ap);
    return found;
}

bool CW32StringManager::LoadStringResFill(std::uint32_t id, char16_t* buffer, std::uint32_t* length, ...)
{
    std::u16string text;
    va_list ap;
    va_start(ap, length);
    const bool found = LoadStringResFill(id, &text, &ap);
    va_end(ap);
    // Without a length there is no capacity to go by: nothing is copied and the result alone tells
    // whether the id was found.
    if (length)
        CopyToStringBuffer(text, buffer, *length);
    return found;
}

std::u16string CW32StringManager::LoadStringResFillRet(std::uint32_t id, ...)
{
    std::u16string text;
    va_list ap;
    va_start(ap, id);
    LoadStringResFill(id, &text, &ap);
    va_end(ap);
    return text;
}

// ---- by text id ----

std::u16string CW32StringManager::LoadStringRes(const std::string& textId)
{
    std::u16string out;
    LoadStringRes(textId, out);
    return out;
}

bool CW32StringManager::LoadStringRes(const std::string& textId, std::u16string& out)
{
    const bool found = LoadStringRes(HashTextId(textId.c_str()), out);
    NameOnMiss(found, textId, out);
    return found;
}

bool CW32StringManager::LoadStringRes(const std::string& textId, char16_t* buffer, std::uint32_t& length)
{
    // The first lookup may raise length to what the hash marker needs (25 units and a zero, 26),
    // which can be more than the buffer holds. The second copy must therefore be cut to the
    // capacity as it was given, and cut absorbs the size that copy reports.
    const std::uint32_t given = length;
    const bool found = LoadStringRes(HashTextId(textId.c_str()), buffer, length);
    if (!found && m_bReportMissing && buffer && given) {
        std::uint32_t cut = given;
        CopyToStringBuffer(NameMarker(textId), buffer, cut);
    }
    return found;
}

bool CW32StringManager::LoadStringResFill(const std::string& textId, std::u16string* out, va_list* cursor)
{
    std::u16string scratch;
    std::u16string& target = out ? *out : scratch;
    const bool found = LoadStringResFill(HashTextId(textId.c_str()), &target, cursor);
    NameOnMiss(found, textId, target);
    return found;
}

bool CW32StringManager::LoadStringResFill(const std::string& textId, std::u16string* out, ...)
{
    va_list ap;
    va_start(ap, out);
    const bool found = LoadStringResFill(textId, out, &ap);
    va_end(ap);
    return found;
}

bool CW32StringManager::LoadStringResFill(const std::string& textId, char16_t* buffer, std::uint32_t* length, ...)
{
    std::u16string text;
    va_list ap;
    va_start(ap, length);
    const bool found = LoadStringResFill(textId, &text, &ap);
    va_end(ap);
    if (length)
        CopyToStringBuffer(text, buffer, *length);
    return found;
}

std::u16string CW32StringManager::LoadStringResFillRet(const std::string& textId,
                                                       const std::vector<std::u16string>& args)
{
    std::u16string text;
    const bool found = LoadStringResFill(HashTextId(textId.c_str()), &text, args);
    NameOnMiss(found, textId, text);
    return text;
}

std::u16string CW32StringManager::FillRet(const std::string& textId, va_list* cursor)
{
    std::u16string text;
    LoadStringResFill(textId, &text, cursor);
    return text;
}

std::u16string CW32StringManager::LoadStringResFillRet(std::string textId, ...)
{
    va_list ap;
    va_start(ap, textId);
    std::u16string text = FillRet(textId, &ap);
    va_end(ap);
    return text;
}

std::u16string CW32StringManager::LoadStringResFillRet(const char* textId, ...)
{
    va_list ap;
    va_start(ap, textId);
    // A null textId is looked up as an empty one, since std::string must not be built from a null
    // pointer.
    std::u16string text = FillRet(textId ? textId : "", &ap);
    va_end(ap);
    return text;
}

std::u16string CW32StringManager::LoadStringResFillRet(const std::string* textId, ...)
{
    va_list ap;
    va_start(ap, textId);
    std::u16string text = FillRet(textId ? *textId : std::string(), &ap);
    va_end(ap);
    return text;
}

// ---- tables ----

bool CW32StringManager::AddStringRes(const char* name, const void* data, std::uint32_t size)
{
    const std::string tableName = name ? name : "";
    auto table = std::make_unique<CScreenStrings>();
    bool loaded = false;
    const arc_container container = ArchiveContainer();
    // An archive entry of this name wins over the block passed in; data and size count only when
    // the archive has none.
    if (!tableName.empty() && container && arc_Exists(container, tableName.c_str())) {
        loaded = table->LoadScreenStrings(tableName.c_str());
    } else if (!data && size == 0) {
        // With neither an archive entry nor a block, a named table is logged twice, as not found
        // and as not read, and a nameless one just as not read.
        if (g_pLogger && !tableName.empty())
            g_pLogger->Add(CLogger::WARNING, kSource, __LINE__, kMsgTableNotFound, tableName);
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, __LINE__, kMsgTableNotRead, tableName);
        return false;
    } else if (tableName.empty()) {
        // The name keys the table: a block without one is refused.
        loaded = false;
    } else {
        loaded = table->LoadBuffer(data, size);
    }
    if (!loaded) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, kSource, __LINE__, kMsgTableNotRead, tableName);
        return false;
    }
    // emplace leaves an existing entry untouched: the first table under a name stays, and the one
    // just loaded is destroyed on return. Replacing a table takes RemoveStringRes first.
    if (!m_mapTables.emplace(tableName, std::move(table)).second) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::NOTIFY, kSource, __LINE__, kMsgTableTwice, tableName);
        return false;
    }
    return true;
}

bool CW32StringManager::RemoveStringRes(const char* name)
{
    if (!name || !*name)
        return false;
    return m_mapTables.erase(name) > 0;
}

}  // namespace NVelLib
