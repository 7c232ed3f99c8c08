// The 2D renderer's text: the font, the alignment and the position, texts measured and drawn in
// the selected font, and texts on a polygon.
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraPixels.h"

#include <cstdint>
#include <string>

namespace NVantorra::NEngine {

namespace {

std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* p = text ? text : ""; *p; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// A text's pixels as PutPixel puts them, with the picture, the clip, the tint and the blend taken
// once for the whole text rather than once a pixel.
struct STextPlot {
    std::uint32_t* picture;
    int stride;
    int x0, y0, x1, y1;  // the picture held to the clip
    std::uint32_t colour, constant;
    bool modulate, additive;

    static void Plot(void* p, int x, int y, std::uint8_t coverage)
    {
        const auto& t = *static_cast<const STextPlot*>(p);
        if (x < t.x0 || y < t.y0 || x >= t.x1 || y >= t.y1)
            return;
        const std::uint32_t a = ((t.colour >> 24) * coverage) / 255;
        std::uint32_t argb = (a << 24) | (t.colour & 0xFFFFFFu);
        if (t.modulate)
            argb = Modulate(argb, t.constant);
        std::uint32_t& d = t.picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.stride) + x];
        d = t.additive ? Add(d, argb) : Blend(d, argb);
    }
};

}  // namespace

void CRenderer2D::SetTextMode(int mode)
{
    m_textMode = mode;
    Record([&] { return "SetTextMode " + std::to_string(mode); }, false);
}

void CRenderer2D::SelectFont(IResrcFont* font)
{
    m_font = font;
    Record([&] { return std::string(std::string("SelectFont ") + (font ? font->Name() : "-")); }, false);
}

void CRenderer2D::SetTextAlign(int align)
{
    m_align = align;
    Record([&] { return std::string("SetTextAlign " + std::to_string(align)); }, false);
}

void CRenderer2D::GetTextPos(int& x, int& y) const
{
    x = m_textX;
    y = m_textY;
}

void CRenderer2D::SetTextPos(int x, int y)
{
    m_textX = x;
    m_textY = y;
    Record([&] { return std::string("SetTextPos " + std::to_string(x) + " " + std::to_string(y)); }, false);
}

void CRenderer2D::DrawText(const std::u16string& text, int x, int y, bool draw, FontRect* measured, const char* call)
{
    FontRect r;
    if (m_font)
        r = m_font->Measure(text.c_str(), text.size());
    if (measured)
        *measured = r;
    Record(
        [&] {
            return std::string(std::string(call) + " \"" + Narrow(text) + "\" at " + std::to_string(x) + " " +
                               std::to_string(y) + (draw ? " draw" : " measure") + " -> " +
                               std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                               " font=" + (m_font ? m_font->Name() : "-") + " colour=" + Hex(m_colour));
        },
        draw);
    if (!draw || m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !m_font)
        return;
    // The picture's size only: a text that puts no pixel leaves what waits to be drawn waiting.
    SizeFramebuffer();
    const auto* font = dynamic_cast<const CFontBase*>(m_font);
    if (!font)
        return;
    // A text wholly outside the picture (or the clip) puts no pixel: it is not rendered. The
    // margin of a line height on every side takes in glyphs that reach past their advance.
    const int margin = m_font->CharHeight();
    const int bx0 = x - margin, by0 = y - m_font->Ascent() - margin;
    const int bx1 = x + (r.right - r.left) + margin, by1 = y - m_font->Ascent() + m_font->CharHeight() + margin;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    if (bx1 <= cx0 || by1 <= cy0 || bx0 >= cx1 || by0 >= cy1)
        return;
    EnsureFramebuffer();
    STextPlot plot{m_fb.data(),
                   m_fbW,
                   cx0,
                   cy0,
                   cx1,
                   cy1,
                   m_colour,
                   m_constant,
                   m_colorOp == R2D_COLOROP_MODULATE,
                   IsAdditiveBlend(m_blend)};
    // The text position is where the base line starts.
    font->Render(text.c_str(), text.size(), x, y - m_font->Ascent(), &STextPlot::Plot, &plot);
}

void CRenderer2D::TextOut(const char* text, bool draw, FontRect* measured)
{
    DrawText(Widen(text), m_textX, m_textY, draw, measured, "TextOut");
}

void CRenderer2D::TextOut(const char16_t* text, bool draw, FontRect* measured)
{
    DrawText(text ? std::u16string(text) : std::u16string(), m_textX, m_textY, draw, measured, "TextOutW");
}

void CRenderer2D::PolyText(const char* text, const TEXTPOLY3D* poly)
{
    DrawText(Widen(text), poly ? static_cast<int>(poly->x[0]) : 0, poly ? static_cast<int>(poly->y[0]) : 0, true,
             nullptr, "PolyText");
}

void CRenderer2D::PolyText(const char16_t* text, const TEXTPOLY3D* poly)
{
    DrawText(text ? std::u16string(text) : std::u16string(), poly ? static_cast<int>(poly->x[0]) : 0,
             poly ? static_cast<int>(poly->y[0]) : 0, true, nullptr, "PolyTextW");
}

}  // namespace NVantorra::NEngine
