// The version block of a program file: loaded once, its translation (language in the high 16
// bits, code page in the low 16 bits) and its texts by name ("FileVersion", "ProductName").
// Empty: no block, translation 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CVersionInfo {
public:
    // Reads the file's version block and its first translation; false (and empty) when the file
    // has no block or the block no translation.
    bool Load(const char* file);
    // The text under "\StringFileInfo\<translation as 8 hex digits>\<key>", with the stored
    // translation when 0 is given; empty without a block or such a text.
    std::string QueryString(const char* key, std::uint32_t translation = 0) const;
    void Free();

    bool IsEmpty() const { return !m_block; }
    std::uint32_t Translation() const { return m_translation; }

private:
    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint32_t m_translation = 0;
};

// The program's own version block, as its resources would hold it (set at start-up).
void RegisterProgramVersion();
