#include "Src/CVelFile.h"

#include "Support/CArchiveManager.h"

#include <cstring>

namespace NVelLib {

namespace {

constexpr int kLibraryTag = 0x564C;
constexpr char kMagic[7] = {'V', 'E', 'L', 'F', 'I', 'L', 'E'};

std::uint32_t GetU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

CVFBaseException::CVFBaseException(int number, const char* text)
    : NOrvane::CException((kLibraryTag << 16) | number, "%s", text)
{
}

CVFExceptionEof::CVFExceptionEof(const std::string& fileName) : CVFBaseException(70, "EOF reached while accessing file")
{
    AddInfo("filename", "%s", fileName.empty() ? "no filename!" : fileName.c_str());
}

CVFExceptionFileNotOpen::CVFExceptionFileNotOpen() : CVFBaseException(71, "File not open")
{
}

CVFExceptionReadOnly::CVFExceptionReadOnly(const std::string& fileName)
    : CVFBaseException(73, "Trying to write readonly file")
{
    AddInfo("filename", "%s", fileName.c_str());
}

CVFExceptionBadLength::CVFExceptionBadLength(const std::string& fileName, std::uint64_t length)
    : CVFBaseException(74, "Invalid length in file")
{
    AddInfo("filename", "%s", fileName.empty() ? "no filename!" : fileName.c_str());
    AddInfo("length", "%llu", static_cast<unsigned long long>(length));
}

// ---- CVersionedFile: typed values over Read and Write ----

CVersionedFile::~CVersionedFile() = default;

namespace {

template <typename T>
void WriteLE(CVersionedFile& f, T v, int bytes)
{
    unsigned char b[8];
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    f.Write(b, static_cast<unsigned long>(bytes));
}

std::uint32_t ReadLE(CVersionedFile& f, int bytes)
{
    unsigned char b[4] = {};
    f.Read(b, static_cast<unsigned long>(bytes));
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return v;
}

}  // namespace

CVersionedFile& CVersionedFile::operator<<(std::int32_t v)
{
    WriteLE(*this, static_cast<std::uint32_t>(v), 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(std::uint32_t v)
{
    WriteLE(*this, v, 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(long v)
{
    WriteLE(*this, static_cast<std::uint32_t>(v), 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(unsigned long v)
{
    WriteLE(*this, static_cast<std::uint32_t>(v), 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(std::int16_t v)
{
    WriteLE(*this, static_cast<std::uint16_t>(v), 2);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(std::uint16_t v)
{
    WriteLE(*this, v, 2);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(signed char v)
{
    WriteLE(*this, static_cast<unsigned char>(v), 1);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(unsigned char v)
{
    WriteLE(*this, v, 1);
    return *this;
}
CVersionedFile& CVersionedFile::operator<<(bool v)
{
    WriteLE(*this, v ? 1u : 0u, 1);
    return *this;
}

CVersionedFile& CVersionedFile::operator<<(const char* text)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    *this << static_cast<std::uint32_t>(n);
    if (n)
        Write(text, static_cast<unsigned long>(n));
    return *this;
}

CVersionedFile& CVersionedFile::operator<<(const std::string& text)
{
    return *this << text.c_str();
}

CVersionedFile& CVersionedFile::operator<<(const CPoint& p)
{
    return *this << p.x << p.y;
}

CVersionedFile& CVersionedFile::operator<<(const CRect& r)
{
    return *this << r.top << r.left << r.bottom << r.right;
}

CVersionedFile& CVersionedFile::operator>>(std::int32_t& v)
{
    v = static_cast<std::int32_t>(ReadLE(*this, 4));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(std::uint32_t& v)
{
    v = ReadLE(*this, 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(long& v)
{
    v = static_cast<std::int32_t>(ReadLE(*this, 4));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(unsigned long& v)
{
    v = ReadLE(*this, 4);
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(std::int16_t& v)
{
    v = static_cast<std::int16_t>(ReadLE(*this, 2));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(std::uint16_t& v)
{
    v = static_cast<std::uint16_t>(ReadLE(*this, 2));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(signed char& v)
{
    v = static_cast<signed char>(ReadLE(*this, 1));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(unsigned char& v)
{
    v = static_cast<unsigned char>(ReadLE(*this, 1));
    return *this;
}
CVersionedFile& CVersionedFile::operator>>(bool& v)
{
    v = ReadLE(*this, 1) != 0;
    return *this;
}

CVersionedFile& CVersionedFile::operator>>(CPoint& p)
{
    return *this >> p.x >> p.y;
}

CVersionedFile& CVersionedFile::operator>>(CRect& r)
{
    return *this >> r.top >> r.left >> r.bottom >> r.right;
}

std::uint32_t CVersionedFile::ReadTextLength(std::uint32_t limit)
{
    std::uint32_t n = 0;
    *this >> n;
    if (n > limit || n > BytesLeft())
        throw CVFExceptionBadLength(FileName(), n);
    return n;
}

void CVersionedFile::ReadText(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        throw CVFExceptionBadLength(FileName(), 0);
    const std::uint32_t limit = size - 1 > MaxStringText ? MaxStringText : static_cast<std::uint32_t>(size - 1);
    const std::uint32_t n = ReadTextLength(limit);
    if (n)
        Read(buffer, n);
    buffer[n] = '\0';
}

CVersionedFile& CVersionedFile::operator>>(std::string& text)
{
    const std::uint32_t n = ReadTextLength(MaxStringText);
    std::string read(n, '\0');
    if (n)
        Read(read.data(), n);
    text = std::move(read);
    return *this;
}

// ---- CVelFile ----

CVelFile::CVelFile(const tagVersionInfo& v) : CVersionedFile(v)
{
}

CVelFile::~CVelFile()
{
    Close();
}

bool CVelFile::Open(const char* name, unsigned int mode)
{
    if (IsOpen())
        Close();
    if (!name)
        return false;
    switch (mode) {
    case FileModeRead:
        return OpenRead(name);
    case FileModeWrite:
        return OpenWrite(name);
    case FileModeAppend:
        return OpenAppend(name);
    default:
        return false;
    }
}

bool CVelFile::OpenRead(const char* name)
{
    m_bWritable = false;
    m_bAppend = false;
    const arc_container container = ArchiveContainer();
    if (!container)
        return false;
    const arc_file handle = arc_CreateFile(container, name);
    if (!handle)
        return false;
    unsigned char header[HeaderSize];
    if (arc_Read(handle, header, HeaderSize) != HeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        arc_ReleaseFile(handle);
        return false;
    }
    m_hArchiveFile = handle;
    m_uFileLength = arc_FileLength(handle);
    m_uReadPosition = HeaderSize;
    Version(GetU32(header + 12));
    m_sFileName = name;
    return true;
}

namespace {

// Files on disc are named with '/'; data names may use '\\'.
std::string DiscName(const char* name)
{
    std::string s(name);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

}  // namespace

bool CVelFile::OpenWrite(const char* name)
{
    m_bWritable = true;
    m_bAppend = false;
    std::FILE* stream = std::fopen(DiscName(name).c_str(), "wb");
    if (!stream) {
        m_bWritable = false;
        return false;
    }
    unsigned char header[HeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    PutU32(header + 8, HeaderSize);
    PutU32(header + 12, Version().value);
    if (std::fwrite(header, 1, HeaderSize, stream) != HeaderSize || std::fflush(stream) != 0) {
        std::fclose(stream);
        m_bWritable = false;
        return false;
    }
    m_pStream = stream;
    m_sFileName = name;
    return true;
}

bool CVelFile::OpenAppend(const char* name)
{
    m_bWritable = true;
    m_bAppend = true;
    // Only an existing file is appended to ("a+" alone would create it).
    std::FILE* probe = std::fopen(DiscName(name).c_str(), "rb");
    if (probe)
        std::fclose(probe);
    std::FILE* stream = probe ? std::fopen(DiscName(name).c_str(), "a+b") : nullptr;
    unsigned char header[HeaderSize];
    if (!stream || std::fseek(stream, 0, SEEK_SET) != 0 || std::fread(header, 1, HeaderSize, stream) != HeaderSize ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        if (stream)
            std::fclose(stream);
        m_bWritable = false;
        m_bAppend = false;
        return false;
    }
    Version(GetU32(header + 12));
    m_pStream = stream;
    m_sFileName = name;
    return true;
}

void CVelFile::Close()
{
    if (m_pStream)
        std::fclose(m_pStream);
    if (m_hArchiveFile)
        arc_ReleaseFile(m_hArchiveFile);
    m_pStream = nullptr;
    m_hArchiveFile = 0;
    m_uReadPosition = 0;
    m_bReadPastEnd = false;
    m_uFileLength = 0;
    Version(CreateVersion());
}

std::uint32_t CVelFile::BytesLeft() const
{
    if (!m_hArchiveFile || m_uReadPosition > m_uFileLength)
        return 0;
    return m_uFileLength - m_uReadPosition;
}

bool CVelFile::Read(void* p, unsigned long n)
{
    // Only a file opened for reading holds an archive handle.
    if (!m_hArchiveFile)
        throw CVFExceptionFileNotOpen();
    const std::uint32_t read = n > 0xFFFFFFFFul ? 0 : arc_Read(m_hArchiveFile, p, static_cast<std::uint32_t>(n));
    m_uReadPosition += read;
    if (read != n) {
        m_bReadPastEnd = true;
        throw CVFExceptionEof(m_sFileName);
    }
    return true;
}

bool CVelFile::Write(const void* p, unsigned long n)
{
    if (!m_pStream)
        throw CVFExceptionFileNotOpen();
    if (!m_bWritable)
        throw CVFExceptionReadOnly(m_sFileName);
    if (n == 0)
        return true;
    if (std::fwrite(p, 1, n, m_pStream) != n)
        throw CVFExceptionEof(m_sFileName);
    return true;
}

}  // namespace NVelLib
