// The menus' message box: a caption, a text and a row of long buttons, modal over the menu. This
// is the least form of the game's generic dialog (style 2) that the menus use until they move to
// it: a sand panel in the middle of the display with the caption and the text in text boxes and
// one sign per button.
#pragma once

#include "screens/menu/CMenuControl.h"

#include <functional>
#include <string>
#include <vector>

class CIconButton;
namespace NVelLib {
class CDrawable;
}  // namespace NVelLib

class CMenuMessageBox : public CMenuControl {
public:
    static constexpr int STYLE = 2;
    static constexpr int BUTTON_LONG = 2;
    static constexpr int WIDTH = 440, HEIGHT = 200, BUTTON_WIDTH = 180, BUTTON_HEIGHT = 56;

    CMenuMessageBox();
    ~CMenuMessageBox() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;

    void SetCaption(const std::u16string& caption)
    {
        m_caption = caption;
        ShowTexts();
    }
    void ShowCaption(bool show)
    {
        m_captionShown = show;
        ShowTexts();
    }
    void SetText(const std::u16string& text)
    {
        m_text = text;
        ShowTexts();
    }
    void AddButton(int kind, const std::u16string& text, bool enabled, std::function<void()> onClick);
    // The button's action as a click would run it.
    void Press(std::size_t index);

    const std::u16string& Caption() const { return m_caption; }
    bool CaptionShown() const { return m_captionShown; }
    const std::u16string& Text() const { return m_text; }
    std::size_t ButtonCount() const { return m_buttons.size(); }
    const std::u16string& ButtonText(std::size_t i) const { return m_buttons[i].text; }
    CIconButton* ButtonDrawable(std::size_t i) const { return i < m_buttons.size() ? m_buttons[i].drawable : nullptr; }

private:
    struct SButton {
        std::u16string text;
        std::function<void()> onClick;
        CIconButton* drawable = nullptr;
    };
    void LayoutButtons();
    static NVelLib::CDrawable* Line(NVelLib::CDrawable* root, const char* part, int y, bool body);
    void ShowTexts();

    std::u16string m_caption, m_text;
    bool m_captionShown = true;
    std::vector<SButton> m_buttons;
    NVelLib::CDrawable* m_captionBox = nullptr;
    NVelLib::CDrawable* m_textBox = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
