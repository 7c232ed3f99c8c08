/*
 * Makes an engine font from a small record and measures and draws text with it. LoadRes reads the
 * record, settles the metrics and has one of two holders, bitmap or TrueType, make the face;
 * m_type then tells the other methods which holder to use. Type -1 means there is no usable face,
 * and measuring and drawing test for it before they touch a holder. Widths come from the engine,
 * while the top and bottom of a measured text come from the stored ascent and descent.
 */
#include "Support/CFont.h"

#include "Src/CLogger.h"

#include "OrvaneLogging.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"

#include <cstdlib>
#include <string>
#include <type_traits>

namespace NVelLib {

namespace {

// The record's values in file order; what a short file does not hold stays as prepared.
struct SFontRecord {
    std::uint32_t size = CFont::RecordSize;
    std::string source;
    std::string resource;
    // Stays -1 when the file ends before this field, which matches neither kind, so no face is
    // attempted.
    std::uint32_t type = static_cast<std::uint32_t>(FNT_TYPE_INVALID);
    std::int32_t style = 0;
    std::int32_t pixelSize = 0;
    std::int16_t flag = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
};

// A name of at most 255 bytes (the record's 256-byte fields).
void ReadName(CVelFile& file, std::string& out)
{
    char field[256] = {};
    file >> field;
    out = field;
}

}  // namespace

CFont::CFont() = default;
CFont::~CFont() = default;

const std::string& CFont::ClassName() const
{
    return ClassNames::CFont;
}

bool CFont::LoadRes(const char* name, const void*)
{
    CVelFile file;
    m_fault.clear();
    if (!name || !file.Open(name, CVersionedFile::FileModeRead)) {
        m_fault = "the font file cannot be read";
        // Said in the program's log: text in this font stays blank.
        NOrvane::Log().Write(1, (std::string("VelLib: the font file '") + (name ? name : "") +
                                 "' cannot be read; texts in it stay blank\n")
                                    .c_str());
        return false;
    }
    SFontRecord rec;
    bool complete = false;
    try {
        file >> rec.size;
        ReadName(file, rec.source);
        ReadName(file, rec.resource);
        file >> rec.type >> rec.style >> rec.pixelSize >> rec.flag >> rec.ascent >> rec.descent;
        // Reached only when no read threw. A file that breaks off after its type still goes on
        // below and may give a usable font with the prepared values for the rest.
        complete = true;
    } catch (const CVFBaseException&) {
    }
    m_style = rec.style;
    m_size = rec.pixelSize;
    m_ascent = rec.ascent;
    m_descent = rec.descent;
    // The type stays invalid until a face has loaded, so a failed second load can't pair the new
    // metrics with the earlier face.
    m_type = FNT_TYPE_INVALID;
    auto inReach = [](std::int32_t v) { return v >= -MaxPixels && v <= MaxPixels; };
    // Tested before the sizes are used: within 4096 either way, m_size * 3 below cannot overflow.
    // The result is still true, because false is kept for a file that cannot be opened.
    if (!inReach(m_size) || !inReach(m_ascent) || !inReach(m_descent)) {
        m_size = m_ascent = m_descent = 0;
        m_fault = "its sizes are out of range";
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, "VelFont", 118,
                           "CFont::LoadRes: Font %s could not be made (its sizes are out of range).", name);
        return true;
    }
    // Both at zero means the record gives no metrics, so they are derived from the size: 20 gives
    // 15 and -5. Each division drops its remainder, so 18 gives 13 and -4, together 17 rather than
    // 18.
    if (m_ascent == 0 && m_descent == 0) {
        m_ascent = m_size * 3 / 4;
        m_descent = -(m_size / 4);
    }
    try {
        if (rec.type == FNT_TYPE_BITMAP) {
            if (m_bitmap.Load(g_pEngineResMgr, rec.resource.c_str(), rec.source.c_str()))
                m_type = FNT_TYPE_BITMAP;
        } else if (rec.type == FNT_TYPE_TRUETYPE) {
            NVantorra::TrueTypeParam param;
            param.style = static_cast<std::uint32_t>(m_style);
            param.size = m_size;
            param.flag = rec.flag;
            param.source = rec.source.c_str();
            param.extra = 0;
            if (m_trueType.Load(g_pEngineResMgr, rec.resource.c_str(), &param))
                m_type = FNT_TYPE_TRUETYPE;
        }
    } catch (...) {
        // The engine's exception: the font stays unusable.
        m_type = FNT_TYPE_INVALID;
    }
    // A file that breaks off is reported as such even if its type was read; only a complete one is
    // blamed on its face or its kind.
    if (m_type == FNT_TYPE_INVALID)
        m_fault = !complete ? std::string("the font file breaks off")
                  : rec.type == FNT_TYPE_BITMAP || rec.type == FNT_TYPE_TRUETYPE
                      ? "its face '" + rec.source + "' cannot be made"
                      : "its kind " + std::to_string(rec.type) + " is no kind of font";
    if (m_type == FNT_TYPE_INVALID && g_pLogger)
        g_pLogger->Add(CLogger::WARNING, "VelFont", 118, "CFont::LoadRes: Font %s could not be made%s.", name,
                       complete ? "" : " (the font file breaks off)");
    return true;
}

bool CFont::CreateTruetype(const char* sourceName, const char* resourceName, int style, int size, const char* fileName)
{
    CVelFile file;
    if (!fileName || !file.Open(fileName, CVersionedFile::FileModeWrite))
        return false;
    try {
        // The order and widths of these values must match the reads in LoadRes, since the fields
        // carry no names. Both strings are cut to the 255 bytes that ReadName allows for.
        file << RecordSize << std::string(sourceName ? sourceName : "").substr(0, 255)
             << std::string(resourceName ? resourceName : "").substr(0, 255)
             << static_cast<std::uint32_t>(FNT_TYPE_TRUETYPE) << static_cast<std::int32_t>(style)
             << static_cast<std::int32_t>(size) << static_cast<std::int16_t>(0)
             << static_cast<std::int32_t>(size * 3 / 4) << static_cast<std::int32_t>(-(size / 4));
    } catch (const CVFBaseException&) {
        return false;
    }
    return true;
}

// Goes by m_type and not by what the holders contain: Reset() changes only the type, so a holder
// may keep a face that is no longer handed out.
NVantorra::IResrcFont* CFont::EngineFont() const
{
    if (m_type == FNT_TYPE_BITMAP)
        return m_bitmap.Get();
    if (m_type == FNT_TYPE_TRUETYPE)
        return m_trueType.Get();
    return nullptr;
}

// For TrueType this is the pixel size from the record, not a measured height; a bitmap font asks
// its face.
int CFont::CharHeight() const
{
    if (m_type == FNT_TYPE_TRUETYPE)
        return m_size;
    if (m_type == FNT_TYPE_BITMAP)
        return m_bitmap->CharHeight();
    return 0;
}

int CFont::CharWidth(char c) const
{
    if (m_type != FNT_TYPE_BITMAP)
        return 0;
    // Going through unsigned char keeps codes above 127 positive: byte 0xE9 becomes 0x00E9, where
    // a signed char would become 0xFFE9.
    const char16_t one = static_cast<unsigned char>(c);
    return m_bitmap->Measure(&one, 1).right;
}

// Only the width is measured; top and bottom are the font's ascent and descent whatever the text
// holds. TrueType needs no renderer, whereas a bitmap font is measured through r.
template <class C>
void CFont::Measure(NVantorra::IRenderer2D* r, const C* text, CRect& out) const
{
    out = CRect();
    if (m_type == FNT_TYPE_INVALID || !text)
        return;
    NVantorra::FontRect measured;
    if (m_type == FNT_TYPE_TRUETYPE) {
        std::u16string wide;
        // Each narrow byte becomes one UTF-16 unit of the same value (0 to 255); no code page or
        // UTF-8 decoding takes place.
        for (const C* p = text; *p; ++p)
            wide.push_back(static_cast<char16_t>(static_cast<std::make_unsigned_t<C>>(*p)));
        measured = m_trueType->Measure(wide.data(), wide.size());
    } else if (r) {
        r->SelectFont(m_bitmap.Get());
        const int align = r->GetTextAlign();
        if constexpr (sizeof(C) == 2)
            r->SetTextAlign(0);
        int x = 0, y = 0;
        // The text position is moved to 0, 0 for the measurement and put back afterwards, as is
        // the alignment for UTF-16 text. The font selected above stays selected.
        r->GetTextPos(x, y);
        r->SetTextPos(0, 0);
        r->TextOut(text, false, &measured);
        r->SetTextPos(x, y);
        if constexpr (sizeof(C) == 2)
            r->SetTextAlign(align);
    }
    out.top = m_ascent;
    out.left = 0;
    out.bottom = m_descent;
    out.right = measured.right;
}

void CFont::GetStrSize(NVantorra::IRenderer2D* r, const char* text, CRect& out) const
{
    Measure(r, text, out);
}

void CFont::GetStrSize(NVantorra::IRenderer2D* r, const char16_t* text, CRect& out) const
{
    Measure(r, text, out);
}

// The height is the distance from ascent to descent: 15 and -5 give 20, for an empty text as well.
template <class C>
int CFont::Extent(NVantorra::IRenderer2D* r, const C* text, bool height) const
{
    CRect rc;
    Measure(r, text, rc);
    return height ? std::abs(rc.bottom - rc.top) : std::abs(rc.right - rc.left);
}

int CFont::GetStrLen(NVantorra::IRenderer2D* r, const char* text) const
{
    return Extent(r, text, false);
}

int CFont::GetStrLen(NVantorra::IRenderer2D* r, const char16_t* text) const
{
    return Extent(r, text, false);
}

int CFont::GetStrHeight(NVantorra::IRenderer2D* r, const char* text) const
{
    return Extent(r, text, true);
}

int CFont::GetStrHeight(NVantorra::IRenderer2D* r, const char16_t* text) const
{
    return Extent(r, text, true);
}

// Leaves its colour, colour operation and font set on the renderer, so the drawing methods call it
// right before their output.
bool CFont::Prepare(CRenderData* rd, unsigned long colour) const
{
    if (m_type == FNT_TYPE_INVALID || !rd || !rd->m_pRenderer2D)
        return false;
    NVantorra::IRenderer2D* r = rd->m_pRenderer2D;
    r->SetColor(static_cast<std::uint32_t>(colour));
    r->SetColorOp(7);
    r->SelectFont(EngineFont());
    return true;
}

void CFont::DrawTextA(CRenderData* rd, const char* text, const CPoint& pos, unsigned long colour, bool belowPoint) const
{
    if (!text || !Prepare(rd, colour))
        return;
    // The position is relative to the render data's origin. With pos.y 10, an origin at y 100 and
    // a height of 20, belowPoint puts the text at y 130, otherwise at 110.
    rd->m_pRenderer2D->SetTextPos(pos.x + rd->m_origin.x, pos.y + rd->m_origin.y + (belowPoint ? CharHeight() : 0));
    rd->m_pRenderer2D->TextOut(text, true, nullptr);
}

void CFont::DrawTextA(CRenderData* rd, const char16_t* text, const CPoint& pos, unsigned long colour,
                      bool belowPoint) const
{
    if (!text || !Prepare(rd, colour))
        return;
    rd->m_pRenderer2D->SetTextPos(pos.x + rd->m_origin.x, pos.y + rd->m_origin.y + (belowPoint ? CharHeight() : 0));
    rd->m_pRenderer2D->TextOut(text, true, nullptr);
}

void CFont::DrawPolyText(CRenderData* rd, const char* text, NVantorra::TEXTPOLY3D* poly, unsigned long colour) const
{
    // The polygon is handed on as it is: unlike DrawTextA, nothing adds the render data's origin.
    if (text && Prepare(rd, colour))
        rd->m_pRenderer2D->PolyText(text, poly);
}

void CFont::DrawPolyText(CRenderData* rd, const char16_t* text, NVantorra::TEXTPOLY3D* poly, unsigned long colour) const
{
    if (text && Prepare(rd, colour))
        rd->m_pRenderer2D->PolyText(text, poly);
}

}  // namespace NVelLib
