/*
 * Reads a file's version block into memory and answers text queries from that copy, and also
 * registers the program's own block. Load must succeed before QueryString finds anything; it keeps
 * the first translation, which later queries use to build their path.
 */
#include "services/CVersionInfo.h"

#include "Win32Version.h"

#include <cstdio>
#include <cstring>

bool CVersionInfo::Load(const char* file)
{
    Free();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return false;
    m_block = std::make_unique<std::uint8_t[]>(size);
    void* value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(file, handle, size, m_block.get()) ||
        !VerQueryValueA(m_block.get(), "\\VarFileInfo\\Translation", &value, &length) || length < 4) {
        // Drops the block already allocated, so IsEmpty is true after any failed load.
        Free();
        return false;
    }
    const auto* words = static_cast<const std::uint8_t*>(value);
    // Two little-endian words: the bytes 09 04 E4 04 give language 0x0409 and code page 0x04E4,
    // stored as 0x040904E4 and printed in the path as "040904e4".
    const std::uint32_t language = words[0] | static_cast<std::uint32_t>(words[1]) << 8;
    const std::uint32_t codePage = words[2] | static_cast<std::uint32_t>(words[3]) << 8;
    m_translation = language << 16 | codePage;
    return true;
}

std::string CVersionInfo::QueryString(const char* key, std::uint32_t translation) const
{
    if (!m_block || !key)
        return {};
    char path[300];
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%08lx\\%s",
                  static_cast<unsigned long>(translation ? translation : m_translation), key);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_block.get(), path, &value, &length))
        return {};
    const char* text = static_cast<const char*>(value);
    // Stops at the terminator or at the reported length, whichever comes first.
    return std::string(text, strnlen(text, length));
}

void CVersionInfo::Free()
{
    m_block.reset();
    m_translation = 0;
}

void RegisterProgramVersion()
{
    // English (US), code page 1252.
    const std::string strings = "\\StringFileInfo\\040904e4\\";
    // The explicit lengths include the terminating zero: "1.0" is 4.
    NWin32::SetProgramVersionBlock(NWin32::MakeVersionBlock({
        {"\\VarFileInfo\\Translation", NWin32::TranslationValue(0x0409, 1252)},
        {strings + "CompanyName", std::string("Orvane Entertainment", 21)},
        {strings + "FileDescription", std::string("Tidemark 2", 11)},
        {strings + "FileVersion", std::string("1.0", 4)},
        {strings + "ProductName", std::string("Tidemark 2", 11)},
        {strings + "ProductVersion", std::string("1.0", 4)},
    }));
}
