/*
 * Reads a texture page from its data file and draws the pictures it lists. LoadRes reads one page
 * record, loads the texture named there into one of two holders chosen by a flag bit, then turns
 * the part records into matching lists of rectangles and names. Drawing and lookup pass their
 * index through CheckIndex first, so Reset makes every index invalid by zeroing the part count.
 */
#include "Support/CTexturePage.h"

#include "Src/CVelFile.h"
#include "Support/CArchiveManager.h"

#include <algorithm>
#include <cstring>

namespace NVelLib {

std::int32_t g_siTexDraw = 0;

namespace {

constexpr int Code(int number)
{
    // The number fills the low 16 bits and must stay within 0 to 65535; Code(40) gives 0x564C0028.
    return (0x564C << 16) | number;
}

std::int32_t GetI32(const unsigned char* p)
{
    // Lowest byte first: 1C 01 00 00 gives 284. Unsigned shifts keep a top byte of 0x80 or more
    // from overflowing a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// A zero-terminated name field; a field without a zero ends at its last byte.
std::string FieldText(const unsigned char* p, std::size_t size)
{
    const void* zero = std::memchr(p, 0, size);
    // Size must be at least 1. With no zero in 256 bytes, the text is the first 255.
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - p) : size - 1;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Adds as unsigned, so extreme values from a file wrap round instead of being undefined:
// 2147483647 plus 1 gives -2147483648.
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
    // Within the record the count is at 12, the name at 16 to 271 and the flags at 272.
    const std::int32_t count = GetI32(page + 12);
    m_bKind6 = (GetI32(page + 272) & FlagTriangles) != 0;
    m_sTextureFileName = FieldText(page + 16, NameFieldSize);
    // The engine's exceptions pass to the requester.
    NVantorra::IResourceManager* engine = EngineResourceManager();
    if (m_bKind6) {
        // Emptying the other holder leaves one texture held when the object is loaded again with a
        // page of the other kind.
        m_texture.Reset();
        m_triTexture.Load(engine, m_sTextureFileName.c_str());
    } else {
        m_triTexture.Reset();
        m_texture.Load(engine, m_sTextureFileName.c_str());
    }
    if (count <= 0)
        return false;
    // The count comes from the file: it must fit the bytes that follow.
    if (static_cast<std::uint64_t>(count) * PartRecordSize > file.BytesLeft())
        return false;
    // The 64-bit size test above also bounds the two reserves below.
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
            // Vertical values go first: x 10, y 20, width 30, height 40 become (20, 10, 60, 40).
            m_vecRects.emplace_back(y, x, Sum(y, GetI32(part + 16)), Sum(x, GetI32(part + 12)));
            m_vecNames.push_back(FieldText(part + 20, NameFieldSize));
        }
    } catch (const CVFBaseException&) {
        // Drops the rectangles read so far, so a half-read page cannot be drawn.
        Reset();
        return false;
    }
    return true;
}

bool CTexturePage::SaveRes(const char* /*name*/)
{
    return false;
}

void CTexturePage::Unload()
{
}

void CTexturePage::Reset()
{
    m_vecRects.clear();
    m_vecRects.shrink_to_fit();
    m_iPartCount = 0;
}

void CTexturePage::DrawPart(int index, NVantorra::IRenderer2D* r, int x, int y, int width, int height, int mode) const
{
    ++g_siTexDraw;
    // Comes before the renderer test, so a bad index throws even when r is null.
    CheckIndex(index);
    if (m_vecRects.empty() || !r)
        return;
    const CRect& part = m_vecRects[static_cast<std::size_t>(index)];
    const int left = part.left;
    const int top = part.top;
    const int pw = part.Width();
    const int ph = part.Height();
    switch (mode) {
    case DRAW_TILE:
        if (m_bKind6) {
            // The whole texture covers the rectangle, as one quad of two triangles.
            const float x0 = static_cast<float>(x);
            const float y0 = static_cast<float>(y);
            const float x1 = static_cast<float>(x + width);
            const float y1 = static_cast<float>(y + height);
            const NVantorra::Vertex2D quad[4] = {
                {x0, y0, 0.0f, 0.0f, 0xFFFFFFFFu},
                {x1, y0, 1.0f, 0.0f, 0xFFFFFFFFu},
                {x1, y1, 1.0f, 1.0f, 0xFFFFFFFFu},
                {x0, y1, 0.0f, 1.0f, 0xFFFFFFFFu},
            };
            const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
            r->SelectTriangleTexture(m_triTexture.Get());
            r->DrawIndexedTriangles(quad, indices, 4, 2);
            return;
        }
        r->SelectTexture(m_texture.Get());
        // A part without size would never fill anything.
        if (width < 1 || height < 1 || pw < 1 || ph < 1)
            return;
        // Steps by the part's size and cuts the last column and row to fit: width 100 with a 40
        // wide part gives columns of 40, 40 and 20.
        for (int xo = 0; xo < width; xo += pw)
            for (int yo = 0; yo < height; yo += ph)
                r->Blit(x + xo, y + yo, left, top, std::min(pw, width - xo), std::min(ph, height - yo));
        return;
    case DRAW_STRETCH:
        r->SelectTexture(m_texture.Get());
        // Each axis is decided alone: a 32 by 16 part with width -1 and height 50 is drawn 32 by
        // 50.
        r->BlitScaled(x, y, width == -1 ? pw : width, height == -1 ? ph : height, left, top, pw, ph);
        return;
    default:
        r->SelectTexture(m_texture.Get());
        r->Blit(x, y, left, top, pw, ph);
        return;
    }
}

void CTexturePage::CheckIndex(int index) const
{
    if (index < 0 || index >= m_iPartCount)
        throw CTPExceptionTexIdxOOB(Name(), m_sTextureFileName.c_str(), index);
}

const char* CTexturePage::PartFileName(int index) const
{
    CheckIndex(index);
    // The pointer belongs to the stored name and is valid until the next load clears the list or
    // the page is destroyed.
    return m_vecNames[static_cast<std::size_t>(index)].c_str();
}

void CTexturePage::GetPart(int index, CRect& out) const
{
    // With no parts loaded the count is 0, so this throws the index exception before the emptiness
    // test is reached.
    CheckIndex(index);
    if (m_vecRects.empty())
        throw CTPExceptionTexNotLoaded(Name());
    out = m_vecRects[static_cast<std::size_t>(index)];
}

}  // namespace NVelLib
