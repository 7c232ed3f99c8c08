// Text drawn with the library's fonts and pictures of texture pages: CTextLayout lays a UTF-16
// text with a small markup out into lines (alignment \l \r \c, font \f<name>?, drop picture
// \d<letter>, inline picture \t<page>?, line break \n; words break at the width, a long word at
// its last '_' or '-', shown as '-'), and CDrawText draws it, laid out again after a size change.
// CDrawText cannot be read from a screen file: it is made by code only.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include <cstdint>
#include <string>
#include <vector>

class CTextLayout {
public:
    using Font = NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont>;
    using Page = NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage>;
    enum EAlign : std::uint8_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };

    struct SRun {
        Font font;
        std::int32_t x = 0;
        std::u16string text;
    };
    struct SPicture {
        std::int32_t x = 0;
        Page page;
        std::int32_t part = 0;
        bool drop = false;
    };
    struct SLine {
        std::vector<SRun> runs;
        std::int32_t height = 0;
        std::int32_t width = 0;
        std::uint8_t align = ALIGN_LEFT;
        std::vector<SPicture> pictures;
    };

    Font startFont;
    std::uint8_t startAlign = ALIGN_LEFT;
    // The page of the drop pictures (\d); null unless the owner sets one.
    Page page;

    void Build(const std::u16string& text, int width, std::size_t start);
    void AddRun(const std::u16string& piece, const Font& font, std::uint8_t align, int indent, int line);
    void AddImage(const Page& page, int part, int line, bool drop, int x);
    void Clear();

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    int TotalHeight() const { return m_totalHeight; }
    const std::vector<SLine>& Lines() const { return m_lines; }

private:
    void EnsureLine(int line);

    std::vector<SLine> m_lines;
    std::int32_t m_totalHeight = 0;
    std::int32_t m_currentLine = 0;
};

class CDrawText : public NVelLib::CDrawable {
public:
    static constexpr const char* FONT = "fonts/Tiepolo_black1212aaah.res";

    CDrawText(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    using NVelLib::CDrawable::Initialized;
    // No record of its own: a screen file never yields this drawable.
    bool LoadProperties(NVelLib::CVelFile& file) override;
    bool SaveProperties(NVelLib::CVelFile& file) override;
    void OnResize(NVelLib::CResizeEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // Draws the laid-out lines at the origin (relative to the render data's); answers the y below
    // the last line (at least the origin's y).
    int DrawLines(NVelLib::CRenderData* data, const NVelLib::CPoint& origin, int width, int height,
                  std::uint32_t colour);
    void SetText(const std::u16string& text);
    CTextLayout& Layout() { return m_layout; }
    bool NeedsLayout() const { return m_relayout; }

    NVelLib::CPoint origin;
    std::uint32_t colour = 0xFF000000u;

private:
    CTextLayout m_layout;
    CTextLayout::Font m_font;
    std::u16string m_text;
    bool m_relayout = false;
};
