// The credits (page 13): titles, subtitles, names, text blocks and pictures in a column that
// scrolls upwards through the page's window, fading in at the bottom and out at the top, and
// starting again from the bottom once it has passed. The column is built by the data's script
// "scripts/Credits.lua" in a script context of the screen's own, with seven functions: AddTitle,
// AddSubTitle, AddName, AddText (text ids), AddImage (a picture and its spacing), AddSpace
// (pixels) and SetScrollSpeed (pixels per second).
#pragma once

#include "screens/menu/CMenuControl.h"

#include <cstdint>
#include <memory>
#include <string>

class CMainMenu;
class CScrollObject;
class CScriptContext;

namespace NVelLib {
class CDrawable;
class CStatic;
class CStaticImg;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CCreditsScreen : public CMenuControl {
public:
    static constexpr const char* SCREEN = "CREDITS_800x600.screen";
    static constexpr const char* CONTENT_SCREEN = "CREDITS_SCROLLER_800x600.screen";
    static constexpr const char* SCRIPT = "scripts/Credits.lua";
    static constexpr std::uint32_t DEFAULT_SPEED = 100;

    explicit CCreditsScreen(CMainMenu* controller = nullptr);
    ~CCreditsScreen() override;

    // A begin-draw of the column moves it.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;

    // The script of the archives (none: the column stays empty), or a text given.
    void RunScript();
    void RunScriptText(const std::string& text);

    void AddTitleLine(const std::string& key);
    void AddSubTitleLine(const std::string& key);
    void AddNameLine(const std::string& key);
    void AddTextBlock(const std::string& key);
    void AddImageItem(const std::string& file, int spacing);
    void AddSpace(int pixels);
    void SetScrollSpeed(std::uint32_t speed) { m_scrollSpeed = speed; }

    // One frame's move at the clock's time.
    void ScrollStep(std::uint32_t now);
    void FadeTexts();
    // The alpha of a text whose centre is that far below the window's top.
    static std::uint8_t FadeAlpha(int centre, int window);

    NVelLib::CDrawable* Content() const { return m_content; }
    int ItemCount() const { return m_itemCount; }
    std::uint32_t ScrollSpeed() const { return m_scrollSpeed; }

    // The screen whose script runs now (the script functions' way to it).
    static CCreditsScreen* Running();

private:
    NVelLib::CDrawable* AddCopy(NVelLib::CDrawable* source, int x, int y);
    void AddTextLine(NVelLib::CTextBox* source, const std::string& key);
    int ContentHeight() const;
    void SetContentHeight(int height);

    CMainMenu* m_controller = nullptr;
    NVelLib::CTextBox* m_titleTemplate = nullptr;
    NVelLib::CTextBox* m_subTitleTemplate = nullptr;
    NVelLib::CTextBox* m_nameTemplate = nullptr;
    NVelLib::CStatic* m_background = nullptr;
    NVelLib::CTextBoxEx* m_textTemplate = nullptr;
    NVelLib::CStaticImg* m_imageTemplate = nullptr;
    CScrollObject* m_scroller = nullptr;
    NVelLib::CDrawable* m_content = nullptr;
    std::weak_ptr<void> m_contentAlive;
    int m_itemCount = 0;
    std::uint32_t m_scrollSpeed = DEFAULT_SPEED;
    std::uint32_t m_lastMoveTime = 0;
    float m_stepSum = 0.0f;
    std::uint32_t m_frameCount = 0;
    std::unique_ptr<CScriptContext> m_script;
};
