// The game's dialog box: a caption, a body of rich text, an optional content drawable, an
// optional foot line and a bar of buttons made at run time from the templates of the shared
// "GENERIC_BUTTON_BAR" screen, on a background whose height snaps to the style's steps. A body
// that does not fit turns into a scrolled list of one entry (hence the list base). Three styles,
// each with its screen file and part prefix (AGD, AD2, AD3).
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIconButton;

namespace NVelLib {
class CButton;
class CDrawable;
class CStatic;
}  // namespace NVelLib

class CGenericDialog : public CScrollListControl {
public:
    static constexpr const char* kButtonBarFile = "GENERIC_BUTTON_BAR_800x600.screen";
    static constexpr std::uint8_t kNoButton = 255;

    CGenericDialog();
    ~CGenericDialog() override;

    // Builders; each ends in binding the parts.
    NVelLib::CDrawable* Setup(const std::string& file, NVelLib::CObject* parent) override;
    void Create(NVelLib::CObject* parent) override;
    void CreateFromTemplate(const std::string& instanceName, NVelLib::CObject* parent) override;
    void CreateFromScreen(const std::string& instanceName, const std::string& file, NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;

    virtual void RemoveButtons();
    virtual void UpdateLayout();
    virtual void ArrangeParts();
    virtual void OnRightButton();
    virtual void OnLeftButton();

    // The instance name of a new message box: "MsgBox_<n>_" with n a process-wide serial in
    // hexadecimal, so that no two boxes (also one dying and its successor) share their names.
    static std::string NewMessageBoxName();

    // The part's full name: the instance name, the style prefix, '_' and the part.
    std::string PartName(const std::string& part) const;

    void SetStyle(int style) { m_style = style < 0 || style > 2 ? 0 : style; }
    int Style() const { return m_style; }
    void SetRoundUp(bool on) { m_roundUp = on; }

    void SetCaption(const std::u16string& text);
    void SetText(const std::u16string& text);
    void SetFootLine(const std::u16string& text);
    void ShowFootLine(bool show);
    void SetContent(NVelLib::CDrawable* content);
    void ShowCaption(bool show);
    void ShowArrows(bool show);
    bool SetBgImage(const std::string& animation);
    void ShowBgImage(bool show);
    void SetMargin(std::int32_t margin);
    void SetLayoutMode(std::int32_t mode);
    void SetAutoHeight(bool on);
    void SetHeight(std::int32_t height);
    // The height set: stepped by the style while the background is shown, else as given.
    std::int32_t FitHeight(std::int32_t height);
    void SetTextScrolling(bool on, std::int32_t visibleHeight);
    // Locks (true) and unlocks (false) the in-game screen's view keys while a dialog's text
    // scrolls, so that the wheel scrolls the text; the in-game screen sets it.
    static std::function<void(bool)>& ViewKeysLock();

    // Kind 0 short (an icon button), 1 middle, 2 long; 255 for another kind.
    std::uint8_t AddButton(int kind, const std::u16string& text, bool enabled, const sigc::slot<void()>& slot);
    std::size_t ButtonCount() const { return m_buttons.size(); }
    NVelLib::CButton* GetButton(std::uint8_t index) const;
    void DestroyButtonDrawables();

    NVelLib::CDrawable* Body() const { return m_body; }
    NVelLib::CDrawable* Caption() const { return m_caption; }
    NVelLib::CDrawable* FootLine() const { return m_footLine; }
    // The text last set for the body.
    const std::u16string& BodyText() const { return m_bodyText; }
    NVelLib::CDrawable* ButtonBar() const { return m_buttonBar; }
    NVelLib::CStatic* Background() const { return m_background; }
    bool TextScrolling() const { return m_textScrolling; }
    std::int32_t VisibleTextHeight() const { return m_visibleHeight; }
    std::int32_t Margin() const { return m_margin; }

private:
    void BindParts(bool ownScreen);
    void AcquireButtonBarScreen();
    void ReleaseButtonBarScreen();
    void PlaceScrollArea(std::int32_t y, std::int32_t height);
    NVelLib::CDrawable* RequiredPart(const std::string& part, const std::string& className) const;
    NVelLib::CDrawable* OptionalPart(const std::string& part) const;
    void ForgetParts();

    NVelLib::CStatic* m_background = nullptr;
    NVelLib::CDrawable* m_caption = nullptr;
    NVelLib::CDrawable* m_captionBg = nullptr;
    NVelLib::CDrawable* m_body = nullptr;
    NVelLib::CDrawable* m_content = nullptr;
    NVelLib::CDrawable* m_buttonBar = nullptr;
    NVelLib::CDrawable* m_footLine = nullptr;
    std::vector<NVelLib::CButton*> m_buttons;
    CIconButton* m_right = nullptr;
    CIconButton* m_left = nullptr;
    NVelLib::CStatic* m_bgImage = nullptr;
    NVelLib::CDrawable* m_darkBg = nullptr;
    std::int32_t m_visibleHeight = 0;
    int m_style = 0;
    std::int32_t m_layoutMode = 0;
    bool m_autoHeight = false;
    bool m_holdsButtonBar = false;
    bool m_roundUp = true;
    bool m_textScrolling = false;
    std::int32_t m_margin = 20;
    // The body's text as last set, given back to the screen's own text box when scrolling ends.
    std::u16string m_bodyText;
};

// "x y w h" of a drawable on the screen ("-" for none): where the logs say a box or a button
// stands, for the window tests that click them.
std::string ScreenRectText(NVelLib::CDrawable* drawable);
