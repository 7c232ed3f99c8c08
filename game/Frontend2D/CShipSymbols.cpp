/*
 * Loads one sprite sheet per ship type and derives two things from its pixels: a white silhouette
 * texture for highlighting and a one-bit mask for hit tests. Everything is prepared in the
 * constructor, so drawing and hit testing only look up the frame of a type and heading. Sheet,
 * silhouette and mask share the same layout, which lets one frame rectangle serve all three. A
 * type whose sheet did not load keeps its frame rectangles but gets neither silhouette nor mask.
 */
#include "Frontend2D/CShipSymbols.h"

#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <string>

// The position in this array is the type number used by every method here, so the order must not
// change.
const std::array<const char*, CShipSymbols::TYPES> CShipSymbols::SHEETS = {
    "images\\schiffstypen\\00_PINASSE.aim",
    "images\\schiffstypen\\01_SCHALUPPE.aim",
    "images\\schiffstypen\\02_BRIGG.aim",
    "images\\schiffstypen\\03_BARKE.aim",
    "images\\schiffstypen\\04_PIRATENBARKE.aim",
    "images\\schiffstypen\\05_FLEUTE.aim",
    "images\\schiffstypen\\06_HANDELSFLEUTE.aim",
    "images\\schiffstypen\\07_KORVETTE.aim",
    "images\\schiffstypen\\08_FREGATTE.aim",
    "images\\schiffstypen\\09_MILITAERKORVETTE.aim",
    "images\\schiffstypen\\10_MILITAERFREGATTE.aim",
    "images\\schiffstypen\\11_GALEONE.aim",
    "images\\schiffstypen\\12_KARACKE.aim",
    "images\\schiffstypen\\13_KARAVELLE.aim",
    "images\\schiffstypen\\14_KRIEGSGALEONE.aim",
    "images\\schiffstypen\\15_LINIENSCHIFF.aim",
    "images\\schiffstypen\\16_Bonusschiff.aim",
};

NVelLib::CRect CShipSymbols::FrameRect(int frame)
{
    // Frames lie four to a row: frame 6 is in row 1, column 2, so its top is one frame size and
    // its left two. CRect takes top and left before bottom and right.
    const int top = (frame / 4) * FRAME_SIZE;
    const int left = (frame % 4) * FRAME_SIZE;
    return NVelLib::CRect(top, left, top + FRAME_SIZE, left + FRAME_SIZE);
}

CShipSymbols::CShipSymbols()
{
    for (int t = 0; t < TYPES; ++t)
        Load(t);
}

void CShipSymbols::Load(int t)
{
    const auto i = static_cast<std::size_t>(t);
    // Done before the sheet is loaded, so that GetFrameRect can answer even for a type without a
    // sheet.
    for (int f = 0; f < HEADINGS; ++f) {
        m_frames[i][static_cast<std::size_t>(f)] = FrameRect(f);
        m_hotSpots[i][static_cast<std::size_t>(f)] = NVelLib::CPoint(HOT_SPOT, HOT_SPOT);
    }
    Sheet_t& sheet = m_sheets[i];
    if (!sheet.Load(NVelLib::g_pEngineResMgr, SHEETS[i]) || sheet->Pixels() == nullptr) {
        sheet.Reset();
        return;
    }
    const int w = sheet->Width();
    const int h = sheet->Height();
    NVantorra::TextureParam param;
    param.width = w;
    param.height = h;
    // The suffix keeps the silhouette's name apart from the sheet's own in the resource manager.
    const std::string name = std::string(SHEETS[i]) + "_hl";
    Highlight_t& highlight = m_highlights[i];
    // Without a silhouette texture white stays null and the loop still builds the mask, so hit
    // tests do not depend on the highlight.
    std::uint32_t* white = highlight.Load(NVelLib::g_pEngineResMgr, name.c_str(), &param) ? highlight->Lock() : nullptr;
    const std::size_t count = std::size_t(w) * std::size_t(h);
    std::vector<std::uint8_t>& mask = m_masks[i];
    // One bit per pixel, rounded up to whole bytes: 10 pixels take 2 bytes.
    mask.assign((count + 7) / 8, 0);
    const std::uint32_t* pixels = sheet->Pixels();
    for (std::size_t n = 0; n < count; ++n) {
        // Only a full alpha byte counts, so half-transparent edge pixels neither take a hit nor
        // appear in the silhouette. Pixel 10 sets bit 2 of byte 1.
        const bool opaque = (pixels[n] >> 24) == 0xFF;
        if (opaque)
            mask[n / 8] = static_cast<std::uint8_t>(mask[n / 8] | (1u << (n % 8)));
        if (white)
            white[n] = opaque ? 0xFFFFFFFFu : 0u;
    }
    if (white)
        highlight->Unlock();
}

NVantorra::IResrcTexture* CShipSymbols::Sheet(int type) const
{
    return Valid(type) ? m_sheets[static_cast<std::size_t>(type)].Get() : nullptr;
}

NVantorra::IResrcTexture* CShipSymbols::Highlight(int type) const
{
    return Valid(type) ? m_highlights[static_cast<std::size_t>(type)].Get() : nullptr;
}

void CShipSymbols::DrawFrom(NVantorra::IResrcTexture* texture, int type, int heading, NVelLib::CRenderData* data,
                            const NVelLib::CPoint& point) const
{
    // This also guards the array accesses below: Sheet and Highlight return null for an invalid
    // type, so type is a valid index past this line.
    if (texture == nullptr || data == nullptr || data->m_pRenderer2D == nullptr)
        return;
    const auto f = static_cast<std::size_t>(FrameOf(heading));
    const NVelLib::CRect& r = m_frames[static_cast<std::size_t>(type)][f];
    const NVelLib::CPoint& hot = m_hotSpots[static_cast<std::size_t>(type)][f];
    NVantorra::IRenderer2D* renderer = data->m_pRenderer2D;
    renderer->SelectTexture(texture);
    // The hot spot is subtracted so that it, and not the frame's corner, lands on the point, which
    // is relative to the render origin.
    renderer->Blit(point.x + data->m_origin.x - hot.x, point.y + data->m_origin.y - hot.y, r.left, r.top, r.Width(),
                   r.Height());
}

void CShipSymbols::Draw(int type, int heading, NVelLib::CRenderData* data, const NVelLib::CPoint& point) const
{
    DrawFrom(Sheet(type), type, heading, data, point);
}

void CShipSymbols::DrawHighlight(int type, int heading, NVelLib::CRenderData* data, const NVelLib::CPoint& point) const
{
    DrawFrom(Highlight(type), type, heading, data, point);
}

bool CShipSymbols::HitTest(int type, int heading, const NVelLib::CPoint& point) const
{
    // Must come before the mask is read, since the mask of a type without a sheet is empty.
    if (!Loaded(type))
        return false;
    const auto t = static_cast<std::size_t>(type);
    const NVelLib::CRect& r = m_frames[t][static_cast<std::size_t>(FrameOf(heading))];
    const int w = m_sheets[t]->Width();
    const int h = m_sheets[t]->Height();
    // The point must lie inside the frame, and the frame's pixel inside the sheet: a point past
    // the frame would test a neighbouring heading's pixel.
    if (point.x < 0 || point.y < 0 || point.x >= r.Width() || point.y >= r.Height())
        return false;
    // The point counts from the frame's upper left corner, not from the hot spot, and is moved to
    // sheet coordinates here.
    const int x = r.left + point.x;
    const int y = r.top + point.y;
    if (x >= w || y >= h)
        return false;
    // Rows follow one another without gaps, just as Load filled the mask. In a sheet 256 wide,
    // pixel (67, 2) is bit 579, which is bit 3 of byte 72.
    const std::size_t bit = std::size_t(w) * std::size_t(y) + std::size_t(x);
    return (m_masks[t][bit / 8] >> (bit % 8)) & 1u;
}

NVelLib::CRect CShipSymbols::GetFrameRect(int type, int heading) const
{
    if (!Valid(type))
        return NVelLib::CRect();
    const auto f = static_cast<std::size_t>(FrameOf(heading));
    const NVelLib::CPoint& hot = m_hotSpots[static_cast<std::size_t>(type)][f];
    const NVelLib::CRect& r = m_frames[static_cast<std::size_t>(type)][f];
    // Has the frame's size but starts at its hot spot, not at the frame's place in the sheet.
    return NVelLib::CRect(hot.y, hot.x, hot.y + r.Height(), hot.x + r.Width());
}
