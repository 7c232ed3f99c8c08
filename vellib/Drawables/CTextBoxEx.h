// A block of markup text: the text is laid out into runs (word layout, or character layout for
// Asian text) and every run becomes a child drawable, a text box for text and a copy of a
// template drawable for a picture; one more text box draws the border. `sig_laid_out` follows
// every layout; the laid-out height and `GetWidth` tell how much room the text takes.
#pragma once

#include "Drawables/CMarkupRun.h"
#include "Drawables/CTextBox.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CTextBoxEx : public CDrawable {
public:
    enum EState : std::uint8_t { SF_FONT = 1, SF_CHILDREN = 2, SF_BORDER = 4 };
    static constexpr std::uint32_t kRecord = 596;

    explicit CTextBoxEx(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CTextBoxEx() override;

    sigc::signal<void()> sig_laid_out;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override;
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Lays the text out again and rebuilds the children (once the box is created).
    void FuncCreateSubDrawables();
    void DeleteDrawables();
    bool CreateSubDrawables();
    bool CreateBorderSubDrawable();
    // The rightmost edge of the children: the width the text really takes.
    int GetWidth() const;
    // The layout of every extended text box of the process: character layout when true.
    static void IsAsian(bool asian);
    static bool IsAsian();

    void Text(const std::u16string& text) { m_text = text; }
    const std::u16string& Text() const { return m_text; }
    void Font(const CFontPtr& font)
    {
        m_font = font;
        m_state = m_font ? (m_state | SF_FONT) : (m_state & ~SF_FONT);
    }
    const CFontPtr& Font() const { return m_font; }
    void TextOffset(const CPoint& p) { m_offset = p; }
    const CPoint& TextOffset() const { return m_offset; }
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
    void HorAlign(int a) { m_horAlign = a; }
    int HorAlign() const { return m_horAlign; }
    void VertAlign(int a) { m_vertAlign = a; }
    int VertAlign() const { return m_vertAlign; }
    void BorderWidth(int side, int w) { m_borderWidths[static_cast<std::size_t>(side & 3)] = w; }
    int BorderWidth(int side) const { return m_borderWidths[static_cast<std::size_t>(side & 3)]; }
    void BorderColour(int side, std::uint32_t c) { m_borderColours[static_cast<std::size_t>(side & 3)] = c; }
    std::uint32_t BorderColour(int side) const { return m_borderColours[static_cast<std::size_t>(side & 3)]; }
    void ShadowType(int t) { m_shadowType = t; }
    int ShadowType() const { return m_shadowType; }
    void ShadowSize(int s) { m_shadowSize = s; }
    int ShadowSize() const { return m_shadowSize; }
    int LaidOutHeight() const { return m_laidOutHeight; }
    void LaidOutHeight(int h) { m_laidOutHeight = h; }
    std::uint8_t State() const { return m_state; }
    const std::vector<CMarkupRun>& Runs() const { return m_runs; }
    const std::vector<CTextBox*>& TextChildren() const { return m_textChildren; }
    // The font name and the text the record names, as a load takes them and a save writes
    // them, without loading either (the screen manifests set them so).
    void RecordTexts(const std::string& font, const SRecordText& text)
    {
        m_fontRecord = font;
        m_textRecord = text;
    }

    void OnDraw(CDrawEvent* event) override;
    void OnCreate(CCreateEvent* event) override;

private:
    std::uint8_t m_state = 0;
    std::u16string m_text = u"empty";
    CFontPtr m_font;
    std::string m_fontName;
    std::string m_fontRecord;
    SRecordText m_textRecord;
    std::vector<CMarkupRun> m_runs;
    CPoint m_offset;
    std::uint32_t m_backColour = 0;
    std::uint32_t m_textColour = 0xff000000u;
    std::uint32_t m_shadowColour = 0xff000000u;
    int m_horAlign = CTextBox::HA_CENTER;
    int m_vertAlign = CTextBox::VA_TOP;
    std::array<int, 4> m_borderWidths{};
    std::array<std::uint32_t, 4> m_borderColours{0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
    int m_shadowType = CTextBox::SHADOW_NONE;
    int m_shadowSize = 0;
    int m_laidOutHeight = 0;
    std::vector<CTextBox*> m_textChildren;
};

}  // namespace NVelLib
