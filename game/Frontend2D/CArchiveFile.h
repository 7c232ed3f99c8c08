// A file of the data archives, or a plain file of the data folder that the archive manager
// finds: opened by name, read in pieces, closed. Names match with either slash and any case.
#pragma once

#include <cstdint>

class CArchiveFile {
public:
    CArchiveFile() = default;
    ~CArchiveFile() { Close(); }
    CArchiveFile(const CArchiveFile&) = delete;
    CArchiveFile& operator=(const CArchiveFile&) = delete;

    // False when the file is missing (or no archive container exists).
    bool Open(const char* name);
    // The number of bytes read; 0 when not open.
    std::uint32_t Read(void* buffer, std::uint32_t n);
    // The file's length; 0 when not open.
    std::uint32_t Length() const;
    bool IsOpen() const { return m_file != 0; }
    void Close();

private:
    std::uintptr_t m_file = 0;
    std::uint32_t m_length = 0;
};
