// One line of text in one font inside a rectangle: an optional background, four border bars,
// an outline or drop shadow, nine-way alignment and a justified mode that spreads the words
// over the box. It takes no input and emits nothing; the extended text box draws every run of
// its markup through one of these.
#pragma once

#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawable.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CRenderData;

using CFontPtr = CResPtr<RT_FONT, CFont>;

class CTextBox : public CDrawable {
public:
    enum EShadow { SHADOW_NONE = 0, SHADOW_OUTLINE = 1, SHADOW_BR = 2, SHADOW_TL = 3 };
    enum EHorAlign { HA_LEFT = 0, HA_RIGHT = 1, HA_CENTER = 2, HA_JUSTIFIED = 3 };
    enum EVertAlign { VA_CENTER = 0, VA_TOP = 1, VA_BOTTOM = 2 };
    static constexpr std::uint32_t kRecordV1 = 564;
    static constexpr std::uint32_t kRecordV2 = 344;
    static constexpr std::uint32_t kRecord = 600;

    explicit CTextBox(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CTextBox() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Draws text with its shadow (outline: eight copies around; down-right or up-left: one copy)
    // and then the text itself, at a baseline start relative to the render data's origin.
    static void DrawShadowed(const CFont& font, CRenderData* rd, const char16_t* text, const CPoint& at, int shadowType,
                             int shadowSize, std::uint32_t shadowColour, std::uint32_t textColour);

    void DrawBorders(NVantorra::IRenderer2D* r, const CPoint& origin) const;
    void CalcSpaceWidth();

    // The text and the text drawn in its place while set (not owned; left alone by copy,
    // save and load).
    void Text(const std::u16string& text)
    {
        m_text = text;
        Dirty();
    }
    const std::u16string& Text() const { return m_text; }
    void OutsideText(const std::u16string* text)
    {
        m_outside = text;
        Dirty();
    }
    void Font(const CFontPtr& font)
    {
        m_font = font;
        Dirty();
    }
    const CFontPtr& Font() const { return m_font; }
    void HorAlign(int a)
    {
        m_horAlign = a;
        Dirty();
    }
    int HorAlign() const { return m_horAlign; }
    void VertAlign(int a)
    {
        m_vertAlign = a;
        m_layoutDirty = true;
    }
    int VertAlign() const { return m_vertAlign; }
    void TextOffset(const CPoint& p)
    {
        m_offset = p;
        Dirty();
    }
    void TextOffset(int x, int y) { TextOffset(CPoint(x, y)); }
    const CPoint& TextOffset() const { return m_offset; }
    void BorderWidth(int side, int width)
    {
        m_borderWidths[static_cast<std::size_t>(side & 3)] = width;
        Dirty();
    }
    void BorderWidth(int top, int right, int bottom, int left)
    {
        m_borderWidths = {top, right, bottom, left};
        Dirty();
    }
    int BorderWidth(int side) const { return m_borderWidths[static_cast<std::size_t>(side & 3)]; }
    void ShadowType(int t)
    {
        m_shadowType = t;
        Dirty();
    }
    int ShadowType() const { return m_shadowType; }
    void ShadowSize(int s)
    {
        if (s >= 0)
            m_shadowSize = s;
        Dirty();
    }
    int ShadowSize() const { return m_shadowSize; }
    void Colour(int index, std::uint32_t c)
    {
        if (index == 0)
            m_textColour = c;
        else if (index == 1)
            m_shadowColour = c;
    }
    std::uint32_t Colour(int index) const { return index == 0 ? m_textColour : index == 1 ? m_shadowColour : 0; }
    void BackColour(std::uint32_t c) { m_backColour = c; }
    std::uint32_t BackColour() const { return m_backColour; }
    void BorderColour(int side, std::uint32_t c) { m_borderColours[static_cast<std::size_t>(side & 3)] = c; }
    std::uint32_t BorderColour(int side) const { return m_borderColours[static_cast<std::size_t>(side & 3)]; }
    void LayoutDirty(bool dirty) { m_layoutDirty = dirty; }
    bool LayoutDirty() const { return m_layoutDirty; }

    // The cached baseline start of the text (valid once drawn) and the justified spacing.
    CPoint TextOrigin() const { return CPoint(m_originX, m_originY); }
    float SpaceWidth() const { return m_spaceWidth; }
    float SpaceFraction() const { return m_spaceFraction; }
    const std::vector<std::u16string>& Words() const { return m_words; }
    const std::vector<int>& WordWidths() const { return m_wordWidths; }
    // The font name and the text the record names, as a load takes them and a save writes
    // them, without loading either (the screen manifests set them so).
    void RecordTexts(const std::string& font, const SRecordText& text)
    {
        m_fontRecord = font;
        m_textRecord = text;
    }
    const std::string& FontRecord() const { return m_fontRecord; }
    const SRecordText& TextRecord() const { return m_textRecord; }

    void OnMouseDown(CMouseEvent*) override {}
    void OnDraw(CDrawEvent* event) override;
    void OnResize(CResizeEvent* event) override;

private:
    void Dirty()
    {
        m_layoutDirty = true;
        m_spaceWidth = -1.0f;
    }
    const std::u16string& Drawn() const { return m_outside ? *m_outside : m_text; }
    void ComputeOrigin();
    // The font of the record's name field; "-none-" or a refused name keeps none.
    void LoadFont(const std::string& name, unsigned channel);

    std::u16string m_text;
    const std::u16string* m_outside = nullptr;
    CFontPtr m_font;
    std::string m_fontRecord = "-none-";
    SRecordText m_textRecord;
    int m_shadowType = SHADOW_NONE;
    int m_shadowSize = 0;
    std::array<int, 4> m_borderWidths{};
    std::uint32_t m_textColour = 0xff000000u;
    std::uint32_t m_shadowColour = 0xff000000u;
    std::uint32_t m_backColour = 0;
    std::array<std::uint32_t, 4> m_borderColours{0xff002046u, 0xff002046u, 0xff002046u, 0xff002046u};
    float m_spaceWidth = -1.0f;
    float m_spaceFraction = 0.0f;
    std::vector<std::u16string> m_words;
    std::vector<int> m_wordWidths;
    CPoint m_offset;
    int m_horAlign = HA_CENTER;
    int m_vertAlign = VA_CENTER;
    bool m_layoutDirty = true;
    int m_originX = 0;
    int m_originY = 0;
};

}  // namespace NVelLib
