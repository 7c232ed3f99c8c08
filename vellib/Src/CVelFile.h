// The library's data file: a 28-byte header with the magic "VELFILE" and a format version, then
// a plain little-endian byte stream. Reading goes through the library's archive container;
// writing and appending go to ordinary files.
//
// Every value is written field by field with a fixed width, as on the 32-bit original: int and
// long 4 bytes, short 2, char and bool 1; a text is a u32 length and its bytes, no zero.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include "OrvaneArchive.h"
#include "OrvaneException.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace NVelLib {

// A format version: a plain unsigned 32-bit value.
struct tagVersionInfo {
    std::uint32_t value = 0;

    constexpr tagVersionInfo() = default;
    constexpr tagVersionInfo(std::uint32_t v) : value(v) {}  // NOLINT: versions convert freely
    constexpr tagVersionInfo(std::uint8_t a, std::uint8_t b, std::uint8_t c)
        : value((static_cast<std::uint32_t>(a) << 16) | (static_cast<std::uint32_t>(b) << 8) | c)
    {
    }
    constexpr auto operator<=>(const tagVersionInfo&) const = default;
};

// The version of every data file the library opens and writes.
inline constexpr tagVersionInfo VelFileCurrentVersion{14u};

// Exceptions of the data files: code 0x564C << 16 | number.
class CVFBaseException : public NOrvane::CException {
protected:
    CVFBaseException(int number, const char* text);
};

// "EOF reached while accessing file", detail "filename".
class CVFExceptionEof : public CVFBaseException {
public:
    explicit CVFExceptionEof(const std::string& fileName);
};

// "File not open".
class CVFExceptionFileNotOpen : public CVFBaseException {
public:
    CVFExceptionFileNotOpen();
};

// "Trying to write readonly file", detail "filename".
class CVFExceptionReadOnly : public CVFBaseException {
public:
    explicit CVFExceptionReadOnly(const std::string& fileName);
};

// A count or text length read from a file that exceeds its field or the bytes left in the
// file: "Invalid length in file", details "filename" and "length".
class CVFExceptionBadLength : public CVFBaseException {
public:
    CVFExceptionBadLength(const std::string& fileName, std::uint64_t length);
};

class CVersionedFile {
public:
    static constexpr unsigned int FileModeRead = 0;
    static constexpr unsigned int FileModeWrite = 1;
    static constexpr unsigned int FileModeAppend = 2;

    // Longest text read into a string object (the original's 4096-byte buffer).
    static constexpr std::uint32_t MaxStringText = 4095;

    explicit CVersionedFile(const tagVersionInfo& v) : m_version(v), m_createVersion(v) {}
    virtual ~CVersionedFile();
    CVersionedFile(const CVersionedFile&) = delete;
    CVersionedFile& operator=(const CVersionedFile&) = delete;

    virtual bool Open(const char* name, unsigned int mode) = 0;
    virtual void Close() = 0;
    // Move n raw bytes; true, or a CVFBaseException.
    virtual bool Read(void* p, unsigned long n) = 0;
    virtual bool Write(const void* p, unsigned long n) = 0;
    virtual const char* FileName() = 0;

    const tagVersionInfo& Version() const { return m_version; }

    CVersionedFile& operator<<(std::int32_t v);
    CVersionedFile& operator<<(std::uint32_t v);
    CVersionedFile& operator<<(long v);  // 4 bytes, as on the original
    CVersionedFile& operator<<(unsigned long v);  // 4 bytes
    CVersionedFile& operator<<(std::int16_t v);
    CVersionedFile& operator<<(std::uint16_t v);
    CVersionedFile& operator<<(signed char v);
    CVersionedFile& operator<<(unsigned char v);
    CVersionedFile& operator<<(bool v);
    CVersionedFile& operator<<(const char* text);
    CVersionedFile& operator<<(const std::string& text);
    CVersionedFile& operator<<(const CPoint& p);
    CVersionedFile& operator<<(const CRect& r);

    CVersionedFile& operator>>(std::int32_t& v);
    CVersionedFile& operator>>(std::uint32_t& v);
    CVersionedFile& operator>>(long& v);
    CVersionedFile& operator>>(unsigned long& v);
    CVersionedFile& operator>>(std::int16_t& v);
    CVersionedFile& operator>>(std::uint16_t& v);
    CVersionedFile& operator>>(signed char& v);
    CVersionedFile& operator>>(unsigned char& v);
    CVersionedFile& operator>>(bool& v);
    // At most MaxStringText bytes.
    CVersionedFile& operator>>(std::string& text);
    CVersionedFile& operator>>(CPoint& p);
    CVersionedFile& operator>>(CRect& r);
    // Into a fixed field: the text and its zero must fit, else CVFExceptionBadLength.
    template <std::size_t N>
    CVersionedFile& operator>>(char (&field)[N])
    {
        ReadText(field, N);
        return *this;
    }
    // Reads a text into a buffer of size bytes (text and zero); a longer text throws
    // CVFExceptionBadLength and leaves the buffer as it was.
    void ReadText(char* buffer, std::size_t size);

    // Bytes not yet read of a file open for reading (0 otherwise).
    virtual std::uint32_t BytesLeft() const = 0;

protected:
    void Version(const tagVersionInfo& v) { m_version = v; }
    const tagVersionInfo& CreateVersion() const { return m_createVersion; }

private:
    // The length of a text about to be read: at most limit and the bytes left.
    std::uint32_t ReadTextLength(std::uint32_t limit);

    tagVersionInfo m_version;
    tagVersionInfo m_createVersion;
};

class CVelFile : public CVersionedFile {
public:
    static constexpr std::uint32_t HeaderSize = 28;

    explicit CVelFile(const tagVersionInfo& v = VelFileCurrentVersion);
    ~CVelFile() override;

    // False, leaving the file closed, on any failure; an open file is closed first.
    bool Open(const char* name, unsigned int mode) override;
    void Close() override;
    bool Read(void* p, unsigned long n) override;
    bool Write(const void* p, unsigned long n) override;
    const char* FileName() override { return m_sFileName.c_str(); }
    std::uint32_t BytesLeft() const override;

    bool IsOpen() const { return m_pStream || m_hArchiveFile; }
    // True once a read ran past the file's end since it was opened: the file is cut short.
    bool ReadPastEnd() const { return m_bReadPastEnd; }

private:
    bool OpenRead(const char* name);
    bool OpenWrite(const char* name);
    bool OpenAppend(const char* name);

    std::string m_sFileName;
    std::FILE* m_pStream = nullptr;
    arc_file m_hArchiveFile = 0;
    bool m_bWritable = false;
    bool m_bAppend = false;
    bool m_bReadPastEnd = false;
    std::uint32_t m_uReadPosition = 0;
    std::uint32_t m_uFileLength = 0;
};

}  // namespace NVelLib
