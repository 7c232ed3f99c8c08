/*
 * Keeps a page, a side panel and a sign board in step while they come and go over a background. A
 * page is parked hidden at its anchor; AnimateIn and AnimateOut start slides that Update plays
 * frame by frame through Step, while the board reports its own end by signal. These ends meet in
 * OnMotionEnd, which emits motionFinished once nothing moves. Page, panel and board are plain
 * pointers that this code does not free. Liveness tokens cover drawables, or the screen itself,
 * disappearing while a signal runs.
 */
#include "screens/menu/CMainMenuScreen.h"

#include "Frontend2D/Drawables/C3DHarbourScene.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuHost.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits the value to a byte and keeps five eighths of it: 200 gives 1000 >> 3 = 125, and 255 or
// more gives 159. Negative sums end as 0.
std::uint32_t Channel(int v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255) * 5) >> 3;
}

// May return null, which the callers here check; the display helpers then fall back to 1024 by
// 768.
NVelLib::CVantorraClient* Client()
{
    const NVelLib::CContextObject context;
    return context.Context().Get();
}

}  // namespace

void CMainMenuScreen::ToneSepia(std::uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = pixels[i];
        const int red = static_cast<int>((p >> 16) & 0xff);
        const int green = static_cast<int>((p >> 8) & 0xff);
        const int blue = static_cast<int>(p & 0xff);
        // White gives y = 219 and a = 65262, so the channels come to 280, 249 and 219 before
        // Channel limits and scales them, and the pixel ends as 0xff9f9b88. Black gives y = 0 and
        // ends as 0xff100000, because red alone has a positive offset. The top byte of the input
        // is ignored.
        const int y = (66 * red + 129 * green + 25 * blue + 128) >> 8;
        const int a = 298 * y;
        pixels[i] =
            0xff000000u | (Channel((a + 6672) >> 8) << 16) | (Channel((a - 1400) >> 8) << 8) | Channel((a - 9160) >> 8);
    }
}

CMainMenuScreen::CMainMenuScreen(CMenuHost* controller) : m_controller(controller)
{
    Reset();
}

// The board callbacks test whether their token has expired. m_alive is declared last and so is
// destroyed before the other members, which turns those callbacks into no-ops first. The client
// must also drop its pointer to this filter.
CMainMenuScreen::~CMainMenuScreen()
{
    *m_alive = false;
    if (NVelLib::CVantorraClient* client = Client())
        client->RemoveEventFilter(this);
}

NVelLib::CPoint CMainMenuScreen::Anchor(const std::string& name)
{
    return NResolutionLayout::GetLayoutPos(name);
}

NVelLib::CPoint CMainMenuScreen::OffScreen()
{
    NVelLib::CVantorraClient* client = Client();
    const int w = client ? client->DisplayXSize() : 1024;
    const int h = client ? client->DisplayYSize() : 768;
    return NVelLib::CPoint(w, h + 20);
}

// Leaves the scene, both backgrounds, the logo and the version hidden; SetMode, ShowLogo and
// ShowVersion bring them out later.
void CMainMenuScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // The layout anchors come from the resolution's layout screen; it is loaded (hidden) when no
    // one has loaded it yet.
    if (!FindControl(
            "ML_MenuScreen" +
                std::string(NResolutionLayout::ResolutionSet(NResolutionLayout::GetResolutionLayoutIndex()).suffix),
            nullptr)) {
        m_layout.SetupFromFile(nullptr, LAYOUT_SCREEN);
        m_layout.Show(false);
    }
    m_plainBg = FindControl("MM_Bg", "CTextBox");
    m_dynamicBg = static_cast<CDynamicImg*>(FindControl("MM_DynamicBg", "CDynamicImg"));
    m_logo = FindControl("MM_Tm2", "CStaticEx");
    // The game's name in the title font stands on the logo's place.
    if (FindDrawable(m_logo->GetName() + "_Title") == nullptr) {
        // Reached when no drawable of this name exists yet, so a repeated Create does not add a
        // second title.
        auto* title = new NVelLib::CTextBox(m_logo->GetName() + "_Title", m_logo);
        int w = 0, h = 0;
        m_logo->Size(w, h);
        title->SetPos(0, 0);
        title->SetSize(w, h);
        title->Create();
        CMenuSignFace::Label(title, LoadText("IDTM_TM2"), false, CMenuSignFace::LIGHT_INK);
        title->Font(NVelLib::CFontPtr(CMenuSignFace::TITLE_FONT, nullptr));
        title->HorAlign(NVelLib::CTextBox::HA_LEFT);
        title->ShadowType(NVelLib::CTextBox::SHADOW_BR);
        title->ShadowSize(3);
        title->Colour(1, 0xff10243au);
    }
    m_logo->Show(false);
    if (m_controller && m_controller->IsInGame()) {
        // Has to follow the lookup of m_dynamicBg, since CaptureBackground returns at once without
        // it.
        CaptureBackground(true);
    } else if (NVelLib::g_pDrawableFab) {
        m_scene = NVelLib::g_pDrawableFab->CreateTypeRaw("C3DHarbourScene", "MainMenuHarbourScene", GetRoot());
        if (m_scene) {
            // The scene hangs under this screen's root and can be torn down with it, so the raw
            // pointer is paired with a token that Reset and ShownScene ask first.
            m_sceneAlive = m_scene->AliveToken();
            // A harbour whose set-up failed is said in the log; the menu stands without it.
            try {
                m_scene->Create();
            } catch (const NOrvane::CException& e) {
                NOrvane::Log().Write(1, (std::string("Menu: the harbour scene: ") + e.GetText() + "\n").c_str());
            }
            m_scene->ToBack();
            m_scene->Show(false);
        }
    }
    m_dynamicBg->Show(false);
    m_plainBg->Show(false);
    auto* version = static_cast<NVelLib::CTextBoxEx*>(FindControl("MM_Version", "CTextBoxEx"));
    version->HorAlign(NVelLib::CTextBox::HA_LEFT);
    CMenuSignFace::Label(version, FillText("IDTM_MM_VERSION", {VERSION}), true, CMenuSignFace::LIGHT_INK);
    version->Show(false);
    if (NVelLib::CVantorraClient* client = Client())
        client->InstallEventFilter(this);
}

// Reset runs before the base class tears down the controls, while the scene's token can still tell
// whether the scene needs destroying.
void CMainMenuScreen::Destroy()
{
    if (NVelLib::CVantorraClient* client = Client())
        client->RemoveEventFilter(this);
    Reset();
    m_layout.Destroy();
    CMenuControl::Destroy();
}

// Forgets the page, panels and board without destroying them. Running slides are dropped without
// motionFinished being emitted, and its listeners stay connected.
void CMainMenuScreen::Reset()
{
    m_mode = MODE_NONE;
    m_boardShown.disconnect();
    m_boardHidden.disconnect();
    m_board = nullptr;
    m_page = m_side = m_progress = nullptr;
    m_pageSlide = SSlide();
    m_sideSlide = SSlide();
    m_escapeBlocked = false;
    // The scene goes with the stage's drawables when someone else tore them down first.
    if (m_scene && !m_sceneAlive.expired())
        m_scene->Destroy();
    m_scene = nullptr;
}

// The scene and the still exclude each other here; MODE_NONE hides both.
void CMainMenuScreen::SetMode(int mode)
{
    m_mode = mode;
    if (m_scene)
        m_scene->Show(mode == MODE_START);
    if (m_dynamicBg)
        m_dynamicBg->Show(mode == MODE_IN_GAME);
}

// The position set here is also the slide's destination: AnimateIn reads it back from the root, so
// a page must be set before it is animated in. A page without a root is remembered but not placed.
void CMainMenuScreen::SetPage(CBaseControl* page, int kind)
{
    m_page = page;
    if (!page || !page->GetRoot())
        return;
    const char* anchor = kind == 1 ? "ML_ScenarioChoice" : kind == 3 ? "ML_MenuCredits" : "ML_MenuScreen";
    page->GetRoot()->SetAbsPos(Anchor(anchor));
    CMenuSignFace::Panel(page->GetRoot());
    page->Show(false);
}

void CMainMenuScreen::DetachPage()
{
    if (!m_page)
        return;
    // The slide goes together with the pointer, so a later Step cannot move or hide the detached
    // page. No motionFinished comes from this.
    m_pageSlide = SSlide();
    m_page = nullptr;
}

void CMainMenuScreen::SetProgressPage(CBaseControl* page)
{
    m_progress = page;
    if (page && page->GetRoot()) {
        page->GetRoot()->SetAbsPos(Anchor("ML_ProgressBar"));
        // On the menu's sand panel with its frame, like the other pages.
        CMenuSignFace::Panel(page->GetRoot());
    }
}

void CMainMenuScreen::ShowLogo(bool show)
{
    if (m_logo)
        m_logo->Show(show);
}

void CMainMenuScreen::ShowVersion(bool show)
{
    NVelLib::CDrawable* version = FindControl("MM_Version", "CTextBoxEx");
    version->ToFront();
    version->Show(show);
}

// May be called again with the same board, as Layout does: the old connections are cut first, so
// one end of the board's motion gives one call of OnMotionEnd. A null board just detaches.
void CMainMenuScreen::AttachBoard(CMenuBoard* board)
{
    m_board = board;
    m_boardShown.disconnect();
    m_boardHidden.disconnect();
    if (!board || !board->GetRoot())
        return;
    board->GetRoot()->SetAbsPos(Anchor("ML_MenuBoard"));
    const std::weak_ptr<bool> alive = m_alive;
    m_boardShown = board->shown.connect([this, alive] {
        if (!alive.expired())
            OnMotionEnd(nullptr, true);
    });
    m_boardHidden = board->hidden.connect([this, alive] {
        if (!alive.expired())
            OnMotionEnd(nullptr, false);
    });
}

void CMainMenuScreen::Layout()
{
    if (!GetRoot())
        return;
    GetRoot()->SetPos(0, 0);
    SetPage(m_page, 0);
    AttachBoard(m_board);
    const NVelLib::CRect display = DisplayRect();
    const int w = display.Width(), h = display.Height();
    GetRoot()->SetSize(w, h);
    for (NVelLib::CDrawable* d : {static_cast<NVelLib::CDrawable*>(m_dynamicBg), m_plainBg, m_scene})
        if (d)
            d->SetSize(w, h);
    if (m_dynamicBg)
        m_dynamicBg->SetRect(display);
}

// Replaces whatever the slide was playing; the old track and its callback go with it, and no end
// is reported for it.
void CMainMenuScreen::StartSlide(SSlide& slide, NVelLib::CDrawable* root, const NVelLib::CPoint& from,
                                 const NVelLib::CPoint& to, double duration, bool show)
{
    slide = SSlide();
    slide.target = root;
    slide.targetAlive = root->AliveToken();
    slide.track = std::make_unique<CKeyTrack>();
    slide.track->InsertKey(0.0f, from);
    // A slide of no length still takes a millisecond, so that it ends where it goes.
    slide.track->InsertKey(static_cast<float>(std::max(1.0, std::floor(duration))), to);
    // The callback holds the bare root. That works because Step checks targetAlive before it
    // updates the track. Showing the root here is what reveals a page that was parked hidden.
    slide.track->position.connect([root](NVelLib::CPoint p) {
        root->Show(true);
        root->SetAbsPos(p.x, p.y);
    });
    slide.track->SetDuration(1.0f);
    slide.playing = true;
    slide.show = show;
}

// Rises straight up, as the start shares the anchor's x. The time is two milliseconds per pixel:
// on a display 768 high the start is y = 788, so an anchor at y = 100 is 688 pixels away and takes
// 1376 ms.
void CMainMenuScreen::SlideIn(SSlide& slide, CBaseControl* control, const NVelLib::CPoint& anchor)
{
    NVelLib::CDrawable* root = control->GetRoot();
    if (!root)
        return;
    const NVelLib::CPoint from(anchor.x, OffScreen().y);
    StartSlide(slide, root, from, anchor, 2 * std::hypot(anchor.x - from.x, anchor.y - from.y), true);
}

// Starts from where the root stands now, so a slide in that is cut short turns back from that
// point. It runs at one millisecond per pixel, twice as fast as coming in.
void CMainMenuScreen::SlideOut(SSlide& slide, CBaseControl* control)
{
    NVelLib::CDrawable* root = control->GetRoot();
    if (!root)
        return;
    NVelLib::CPoint from;
    root->AbsPos(from);
    const NVelLib::CPoint to(from.x, OffScreen().y);
    StartSlide(slide, root, from, to, std::hypot(to.x - from.x, to.y - from.y), false);
}

void CMainMenuScreen::Step(SSlide& slide)
{
    if (!slide.playing)
        return;
    // A target destroyed in mid-slide still counts as an ended motion. Otherwise whoever waits for
    // motionFinished would wait for ever. Null is passed because there is no drawable left to show
    // or hide.
    if (slide.targetAlive.expired() || !slide.track) {
        slide.playing = false;
        OnMotionEnd(nullptr, slide.show);
        return;
    }
    slide.track->Update();
    if (!slide.track->IsRunning()) {
        // Cleared before the report, because OnMotionEnd looks at this flag to decide whether
        // everything has stopped.
        slide.playing = false;
        OnMotionEnd(slide.target, slide.show);
    }
}

// With keepSide the side panel stays where it is. The panel's present position serves as its
// destination, like the page's.
void CMainMenuScreen::AnimateIn(bool keepSide)
{
    if (m_page)
        SlideIn(m_pageSlide, m_page, m_page->GetRoot() ? [this] {
            NVelLib::CPoint p;
            m_page->GetRoot()->AbsPos(p);
            return p;
        }() : NVelLib::CPoint());
    if (!keepSide && m_side && m_side->GetRoot()) {
        NVelLib::CPoint p;
        m_side->GetRoot()->AbsPos(p);
        SlideIn(m_sideSlide, m_side, p);
    }
    // The board comes after the slides: one that is already shown emits at once, and the playing
    // flags must be set by then or motionFinished would come too early. With no board the direct
    // call takes its place, so a screen with nothing to move still finishes.
    if (m_board)
        m_board->AnimateIn();
    else
        OnMotionEnd(nullptr, true);
}

void CMainMenuScreen::AnimateOut(bool keepSide)
{
    if (m_page)
        SlideOut(m_pageSlide, m_page);
    if (!keepSide && m_side)
        SlideOut(m_sideSlide, m_side);
    // A board that is already hidden answers at once, so here too the slides have to be started
    // first.
    if (m_board)
        m_board->AnimateOut();
    else
        OnMotionEnd(nullptr, false);
}

void CMainMenuScreen::ShowSidePanel(CBaseControl* panel, int kind)
{
    // Asking for the panel that is already set neither moves it nor restarts its slide.
    if (panel == m_side)
        return;
    m_side = panel;
    if (!panel || !panel->GetRoot())
        return;
    const NVelLib::CPoint anchor = Anchor(kind == 1 ? "ML_SzenarioInfoBoard" : "ML_AddInfoPanel");
    panel->GetRoot()->SetAbsPos(anchor);
    CMenuSignFace::Panel(panel->GetRoot());
    panel->Show(false);
    SlideIn(m_sideSlide, panel, anchor);
}

// The slide keeps its own root and token, so it plays on after m_side is forgotten. Without
// animate just the pointer is dropped.
void CMainMenuScreen::HideSidePanel(bool animate)
{
    if (animate && m_side)
        SlideOut(m_sideSlide, m_side);
    m_side = nullptr;
}

void CMainMenuScreen::ShowScene(bool show)
{
    // The still is taken before the scene is hidden, so that the picture replacing it can show the
    // same view.
    if (!show)
        CaptureBackground(false);
    if (m_scene)
        m_scene->Show(show);
    if (m_dynamicBg)
        m_dynamicBg->Show(!show);
}

bool CMainMenuScreen::CaptureFrame(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
    width = height = 0;
    if (!device)
        return false;
    // The first call passes no buffer and just asks for the size; the second fills a buffer of
    // exactly that many pixels.
    device->CaptureFrame(nullptr, 0, &width, &height);
    if (width <= 0 || height <= 0)
        return false;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return device->CaptureFrame(pixels.data(), pixels.size(), &width, &height);
}

void CMainMenuScreen::CaptureBackground(bool sepia)
{
    if (!m_dynamicBg)
        return;
    // The still of the current frame, toned sepia behind the in-game menu.
    std::vector<std::uint32_t> frame;
    int w = 0, h = 0;
    if (CaptureFrame(frame, w, h)) {
        if (sepia)
            ToneSepia(frame.data(), w, h);
        // The last argument is the length of a row in bytes, four per pixel: 4096 for a width of
        // 1024. If no image can be made from the frame, the code falls through to the backdrop
        // picture and Still() returns null.
        if (m_dynamicBg->CreateImage(frame.data(), w, h, 4 * w)) {
            m_dynamicBg->SetRect(DisplayRect());
            m_stillCaptured = true;
            return;
        }
    }
    // No picture to capture (a headless engine): the start menu's backdrop picture instead.
    m_stillCaptured = false;
    if (m_dynamicBg->LoadImage(BACKDROP_PICTURE))
        m_dynamicBg->SetRect(DisplayRect());
}

NVelLib::CRect CMainMenuScreen::DisplayRect()
{
    NVelLib::CVantorraClient* client = Client();
    const int w = client ? client->DisplayXSize() : 1024;
    const int h = client ? client->DisplayYSize() : 768;
    // The order is top, left, bottom, right, so height comes before width.
    return NVelLib::CRect(0, 0, h, w);
}

// Common end of the page slide, the side slide and the board. The control is given for slides
// whose target still lives: it stays visible after coming in and is hidden after going out.
void CMainMenuScreen::OnMotionEnd(NVelLib::CDrawable* control, bool show)
{
    if (control)
        control->Show(show);
    // Whichever motion ends last passes this test. If the page stops while the board still drops,
    // nothing is emitted until the board's own signal arrives here.
    if (!m_pageSlide.playing && !m_sideSlide.playing && (!m_board || !m_board->IsAnimating())) {
        // What came in stands in its place: the signs take clicks where they are drawn.
        if (show)
            NOrvane::Log().Write(4, "Menu: page in place\n");
        motionFinished.emit();
    }
}

// Returns true just for an Escape press handed to the controller, which consumes it; other events,
// and Escape while blocked, pass on.
bool CMainMenuScreen::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (!event || event->Type() != NVelLib::CEvent::EV_KEYDOWN || m_escapeBlocked)
        return false;
    const auto* key = static_cast<NVelLib::CKeyboardEvent*>(event);
    if (key->Key() != 27 || !m_controller)
        return false;
    m_controller->OnEscape();
    return true;
}

C3DHarbourScene* CMainMenuScreen::ShownScene() const
{
    // The token is asked before m_scene is touched, as the pointer may outlive the scene. With no
    // scene created the token is empty and counts as expired.
    if (m_sceneAlive.expired())
        return nullptr;
    // One hidden drawable among the ancestors is enough to hide the scene; parents that are not
    // drawables are passed over.
    for (const NVelLib::CObject* at = m_scene; at; at = at->GetParent()) {
        const auto* drawable = dynamic_cast<const NVelLib::CDrawable*>(at);
        if (drawable && !drawable->IsVisible())
            return nullptr;
    }
    return dynamic_cast<C3DHarbourScene*>(m_scene);
}

// Slides stand still while the root is hidden and go on when it is shown again.
void CMainMenuScreen::Update()
{
    if (!GetRoot() || !GetRoot()->IsVisible())
        return;
    // A listener of motionFinished may destroy this screen during the first Step. The local token
    // tells so without touching a member; after the second Step nothing more is read.
    const std::weak_ptr<bool> alive = m_alive;
    Step(m_pageSlide);
    if (alive.expired())
        return;
    Step(m_sideSlide);
}
