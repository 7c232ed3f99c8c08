// The library's ready-made tool-tip window: a box that sizes itself around the tool-tip text,
// with a background colour, four borders of up to 15 pixels, a text shadow and the text in one
// font. The border widths and the shadow live in one style word.
#pragma once

#include "Drawables/CTextBox.h"
#include "Src/CTTipDrawable.h"
#include "Support/CAnimation.h"

#include <cstdint>
#include <string>

namespace NVelLib {

class CTTipSimple : public CTTipDrawable {
public:
    enum BORDERS { BORDER_TOP = 0, BORDER_RIGHT = 1, BORDER_BOTTOM = 2, BORDER_LEFT = 3 };
    static constexpr std::uint32_t kRecord = 564;
    static constexpr std::uint32_t kDefaultStyle = 0x021f1111u;

    explicit CTTipSimple(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CTTipSimple() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // The low 4 bits of the width into the side's nibble; takes effect at the next resize.
    void Border(BORDERS side, int width);
    int Border(BORDERS side) const;
    void HorSpacing(unsigned char spacing)
    {
        m_spacing = spacing;
        RecalcSize();
    }
    unsigned char HorSpacing() const { return m_spacing; }
    void SetFont(const CFontPtr& font)
    {
        m_font = font;
        RecalcSize();
    }
    const CFontPtr& Font() const { return m_font; }
    std::uint32_t Style() const { return m_style; }
    int ShadowSize() const { return static_cast<int>((m_style >> 20) & 0xf); }
    int ShadowType() const { return static_cast<int>((m_style >> 24) & 0xf); }
    std::uint32_t BackColour() const { return m_backColour; }
    std::uint32_t TextColour() const { return m_textColour; }
    std::uint32_t ShadowColour() const { return m_shadowColour; }
    const CPoint& TextPos() const { return m_textPos; }
    CAnimation& Background() { return m_background; }

    void RecalcSize() override;
    void OnDraw(CDrawEvent* event) override;

private:
    CFontPtr m_font;
    CAnimation m_background;
    std::string m_fontName;
    std::string m_backgroundName;
    std::uint32_t m_style = kDefaultStyle;
    std::uint32_t m_topColour = 0xff000000u;
    std::uint32_t m_leftColour = 0xff000000u;
    std::uint32_t m_bottomColour = 0xff000000u;
    std::uint32_t m_rightColour = 0xff000000u;
    std::uint32_t m_shadowColour = 0x80ffffffu;
    std::uint32_t m_backColour = 0xff808080u;
    std::uint32_t m_textColour = 0xff000000u;
    CPoint m_textPos;
    unsigned char m_spacing = 1;
};

}  // namespace NVelLib
