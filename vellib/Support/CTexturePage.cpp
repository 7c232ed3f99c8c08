#include "Support/CTexturePage.h"

#include "Src/CVelFile.h"

#include <cstring>

namespace NVelLib {

namespace {

constexpr int Code(int number)
{
    return (0x564C << 16) | number;
}

std::int32_t GetI32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// A zero-terminated name field; a field without a zero ends at its last byte.
std::string FieldText(const unsigned char* p, std::size_t size)
{
    const void* zero = std::memchr(p, 0, size);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - p) : size - 1;
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::int32_t Sum(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

CTPExceptionTexIdxOOB::CTPExceptionTexIdxOOB(const char* resourceName, const char* textureName, int index)
    : NOrvane::CException(Code(40), "%s", "TextureIndex out of bounds")
{
    AddInfo("resource-filename", "%s", resourceName);
    AddInfo("texturepage-filename", "%s", textureName);
    AddInfo("texturepage-index", "%i", index);
}

CTPExceptionTexNotLoaded::CTPExceptionTexNotLoaded(const char* resourceName)
    : NOrvane::CException(Code(41), "%s", "Texturepage not loaded")
{
    AddInfo("resource-filename", "%s", resourceName);
}

CTexturePage::CTexturePage() = default;
CTexturePage::~CTexturePage() = default;

bool CTexturePage::LoadRes(const char* fileName, const void* /*data*/)
{
    CVelFile file(VelFileCurrentVersion);
    if (!file.Open(fileName, CVersionedFile::FileModeRead))
        return false;
    unsigned char page[PageRecordSize];
    try {
        file.Read(page, PageRecordSize);
    } catch (const CVFBaseException&) {
        return false;
    }
    const std::int32_t count = GetI32(page + 12);
    m_bKind6 = (GetI32(page + 272) & FlagTriangles) != 0;
    m_sTextureFileName = FieldText(page + 16, NameFieldSize);
    if (count <= 0)
        return false;
    // The count comes from the file: it must fit the bytes that follow.
    if (static_cast<std::uint64_t>(count) * PartRecordSize > file.BytesLeft())
        return false;
    m_iPartCount = count;
    m_vecRects.clear();
    m_vecRects.reserve(static_cast<std::size_t>(count));
    m_vecNames.clear();
    m_vecNames.reserve(static_cast<std::size_t>(count));
    try {
        for (std::int32_t i = 0; i < count; ++i) {
            unsigned char part[PartRecordSize];
            file.Read(part, PartRecordSize);
            const std::int32_t x = GetI32(part + 4);
            const std::int32_t y = GetI32(part + 8);
            m_vecRects.emplace_back(y, x, Sum(y, GetI32(part + 16)), Sum(x, GetI32(part + 12)));
            m_vecNames.push_back(FieldText(part + 20, NameFieldSize));
        }
    } catch (const CVFBaseException&) {
        Reset();
        return false;
    }
    return true;
}

bool CTexturePage::SaveRes(const char* /*name*/)
{
    return false;
}

void CTexturePage::Unload() {}

void CTexturePage::Reset()
{
    m_vecRects.clear();
    m_vecRects.shrink_to_fit();
    m_iPartCount = 0;
}

void CTexturePage::CheckIndex(int index) const
{
    if (index < 0 || index >= m_iPartCount)
        throw CTPExceptionTexIdxOOB(Name(), m_sTextureFileName.c_str(), index);
}

const char* CTexturePage::PartFileName(int index) const
{
    CheckIndex(index);
    return m_vecNames[static_cast<std::size_t>(index)].c_str();
}

void CTexturePage::GetPart(int index, CRect& out) const
{
    CheckIndex(index);
    if (m_vecRects.empty())
        throw CTPExceptionTexNotLoaded(Name());
    out = m_vecRects[static_cast<std::size_t>(index)];
}

}  // namespace NVelLib
