// The stage of the menus: the harbour scene or a still of the game's last frame behind the
// pages, the logo and version, the layout anchors, and the slides of page content and side
// panels. When the last of the page slide, the side slide and the board animation has ended it
// emits motionFinished; Escape becomes the controller's back action.
#pragma once

#include "Frontend2D/CKeyTrack.h"
#include "screens/menu/CMenuControl.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMenuHost;
class CMenuBoard;

namespace NVelLib {
class CDrawable;
class CEvent;
}  // namespace NVelLib

class CDynamicImg;
class C3DHarbourScene;

class CMainMenuScreen : public CMenuControl {
public:
    static constexpr const char* SCREEN = "MAINMENU_800x600.screen";
    static constexpr const char* LAYOUT_SCREEN = "MAINMENU_LAYOUT_1024_768_800x600.screen";
    enum : int { MODE_NONE = 0, MODE_IN_GAME = 1, MODE_START = 2 };

    // A slide between two points in a time: a key track of two keys, played by the milliseconds
    // elapsed since it started.
    struct SSlide {
        NVelLib::CDrawable* target = nullptr;
        std::weak_ptr<void> targetAlive;
        std::unique_ptr<CKeyTrack> track;
        bool playing = false;
        bool show = true;
    };

    explicit CMainMenuScreen(CMenuHost* controller);
    ~CMainMenuScreen() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // The page content (a controller with its root), placed at its anchor by kind (1 scenario
    // list, 3 credits, else the menu screen) and hidden until it slides in.
    void SetPage(CBaseControl* page, int kind);
    CBaseControl* Page() const { return m_page; }
    void DetachPage();
    void SetProgressPage(CBaseControl* page);
    void ShowLogo(bool show);
    void ShowVersion(bool show);
    void AttachBoard(CMenuBoard* board);
    void Layout();
    void ShowSidePanel(CBaseControl* panel, int kind);
    void HideSidePanel(bool animate);
    CBaseControl* SidePanel() const { return m_side; }
    void AnimateIn(bool keepSide);
    void AnimateOut(bool keepSide);
    void ShowScene(bool show);
    // Fills the dynamic background with a still of the current frame, toned sepia when asked.
    void CaptureBackground(bool sepia);
    // The dynamic background holding the still, once a frame was captured (null before or
    // without a picture).
    CDynamicImg* Still() const { return m_stillCaptured ? m_dynamicBg : nullptr; }
    // The display's rectangle from (0, 0).
    static NVelLib::CRect DisplayRect();
    // The engine's picture of the last frame; false without one.
    static bool CaptureFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
    void BlockEscape(bool blocked) { m_escapeBlocked = blocked; }

    bool IsSliding() const { return m_pageSlide.playing || m_sideSlide.playing; }
    // The harbour scene behind the start menu while it lives and is shown (with every drawable
    // above it); null otherwise.
    C3DHarbourScene* ShownScene() const;
    // The anchor of a layout name ("ML_MenuScreen" and the others) on the current display.
    static NVelLib::CPoint Anchor(const std::string& name);
    // The point below the display where slides start and end: (display width, height + 20).
    static NVelLib::CPoint OffScreen();

    // Tones 0x00RRGGBB pixels sepia (five eighths of a warm grey by luminance), opaque.
    static void ToneSepia(std::uint32_t* pixels, int width, int height);

    sigc::signal<void()> motionFinished;

private:
    void StartSlide(SSlide& slide, NVelLib::CDrawable* root, const NVelLib::CPoint& from, const NVelLib::CPoint& to,
                    double duration, bool show);
    void SlideIn(SSlide& slide, CBaseControl* control, const NVelLib::CPoint& anchor);
    void SlideOut(SSlide& slide, CBaseControl* control);
    void Step(SSlide& slide);
    void OnMotionEnd(NVelLib::CDrawable* control, bool show);

    int m_mode = MODE_NONE;
    CDynamicImg* m_dynamicBg = nullptr;
    NVelLib::CDrawable* m_scene = nullptr;  // the harbour scene, in the start menu only
    std::weak_ptr<void> m_sceneAlive;
    NVelLib::CDrawable* m_plainBg = nullptr;
    NVelLib::CDrawable* m_logo = nullptr;
    CMenuBoard* m_board = nullptr;
    CBaseControl* m_page = nullptr;
    CBaseControl* m_side = nullptr;
    CBaseControl* m_progress = nullptr;
    SSlide m_pageSlide;
    SSlide m_sideSlide;
    CMenuHost* m_controller = nullptr;
    bool m_escapeBlocked = false;
    bool m_stillCaptured = false;
    static constexpr const char* BACKDROP_PICTURE = "pages/startmenu.png";
    // The program's file version, shown on the start page.
    static constexpr const char16_t* VERSION = u"1.0";
    // The layout screen when this screen had to load it (hidden; destroyed with the screen).
    CMenuControl m_layout;
    sigc::connection m_boardShown, m_boardHidden;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
