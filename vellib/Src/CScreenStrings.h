// One loaded string table: UTF-16 texts keyed by a 32-bit string id.
//
// Layout (little-endian): i32 N, N records of 16 bytes {i32 id, i32 byte offset of the text
// counted from byte 4, u32 reserved, i32 byte length}, sorted by id as signed integers, then
// the UTF-16LE texts without terminators. A table whose count, offsets or lengths do not fit
// its bytes (or whose lengths are odd) is refused when it is loaded.
#pragma once

#include "Vantorra.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CScreenStrings {
public:
    static constexpr std::uint32_t RecordSize = 16;
    static constexpr std::uint32_t NeverFound = 0xFFFFFFFFu;

    CScreenStrings();
    ~CScreenStrings();
    CScreenStrings(const CScreenStrings&) = delete;
    CScreenStrings& operator=(const CScreenStrings&) = delete;

    // The table file of that name in the library's archive container, loaded by the engine as a
    // data block and searched in place.
    bool LoadScreenStrings(const char* fileName);
    // A copy of the bytes.
    bool LoadBuffer(const void* data, std::uint32_t size);

    // Whether the bytes hold a well-formed table.
    static bool IsValidTable(const unsigned char* data, std::uint32_t size);
    // What is wrong with the bytes as a table, nullptr when nothing is: too short for its count,
    // a negative count, records past the end, a text outside the file, a text of an odd number of
    // bytes, ids out of their ascending order (a lookup would miss them).
    static const char* TableFault(const unsigned char* data, std::uint32_t size);
    // Why the last load was refused ("" after a load that was taken).
    const std::string& Fault() const { return m_fault; }

    bool FindString(std::uint32_t id, std::u16string& out) const;
    bool GetString(std::u16string& out, std::uint32_t id, const std::vector<std::u16string>& args) const;
    // On a hit takes text arguments from the cursor up to its null pointer (none for a null
    // cursor) and fills the placeholders; a miss leaves the cursor where it was.
    bool GetString(std::u16string& out, std::uint32_t id, va_list* cursor) const;
    // The arguments directly, ended by a null pointer.
    bool GetStringEllipse(std::u16string& out, std::uint32_t id, ...) const;

    bool HasData() const { return Data() != nullptr; }

private:
    void Clear();
    const unsigned char* Data() const;
    std::uint32_t Size() const;

    // The engine's data block of a table file.
    NVantorra::CResrcButtler<NVantorra::IResrcData, NVantorra::RESRC_DATA, 0> m_resource;
    // Or a copy.
    std::vector<unsigned char> m_copy;
    std::string m_fault;
};

// Replaces each "%n" (1 <= n <= number of arguments) by argument n; inserted text is not
// scanned again, other percent signs and their digits stay.
void FillStringArguments(std::u16string& text, const std::vector<std::u16string>& args);

// The UTF-16 texts from a cursor, up to its null pointer.
std::vector<std::u16string> TakeTextArguments(va_list* cursor);

}  // namespace NVelLib
