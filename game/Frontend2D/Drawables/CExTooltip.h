// The game's tool tip: a library tool-tip drawable that shows its text in a rich text box made
// from a template frame, sizes itself to the text within the template's size, and keeps itself
// inside a screen rectangle. It never takes the mouse and draws nothing itself.
#pragma once

#include "Src/CRect.h"
#include "Src/CTTipDrawable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CExTooltip : public NVelLib::CTTipDrawable {
public:
    static constexpr const char* kTextBoxName = "CExTooltipTextBoxEx";

    CExTooltip(const std::string& name, NVelLib::CObject* parent, int id);
    ~CExTooltip() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    const std::string& ClassName() const override;
    // The tool tip is made by the game, never kept in a screen file.
    bool SaveProperties(NVelLib::CVelFile&) override { return false; }
    void OnClip(NVelLib::CClipEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent*) override {}
    void OnMove(NVelLib::CMoveEvent* event) override;
    void OnHit(NVelLib::CHitEvent*) override {}
    void RecalcSize() override;

    // Makes the text box when missing, shows the template and copies it into the text box; the
    // template's size becomes the largest size of the text.
    void SetTemplate(NVelLib::CDrawable* frame);
    // A plain text drawable shown instead when there is no text box (not owned).
    void SetSimpleText(NVelLib::CTextBox* text);
    // The tool tip keeps its content inside this screen rectangle; all 0 is no limit.
    void SetKeepInside(const NVelLib::CRect& rect) { m_keepInside = rect; }
    const NVelLib::CRect& KeepInside() const { return m_keepInside; }

    NVelLib::CTextBoxEx* TextBox() const;
    NVelLib::CTextBox* SimpleText() const;
    std::uint32_t MaxWidth() const { return m_maxWidth; }
    std::uint32_t MaxHeight() const { return m_maxHeight; }

private:
    void RecalcWithTextBox(NVelLib::CTextBoxEx& box);
    void RecalcWithSimpleText(NVelLib::CTextBox& text);
    NVelLib::CDrawable* Content() const;

    NVelLib::CTextBoxEx* m_textBox = nullptr;
    std::weak_ptr<void> m_textBoxAlive;
    NVelLib::CTextBox* m_simpleText = nullptr;
    std::weak_ptr<void> m_simpleTextAlive;
    NVelLib::CRect m_keepInside;
    std::uint32_t m_maxWidth = 0;
    std::uint32_t m_maxHeight = 0;
};
