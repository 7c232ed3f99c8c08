/*
 * Runs the duel's full-screen view as the root of a battle mode and passes mouse and keys on to
 * it. Create makes the view hidden, Start gives it the battle and shows it, and OnEnter releases
 * the fight, at once or when the help box is closed. The view is found through the root each time,
 * so the methods cope with a mode that has none.
 */
#include "screens/ingame/CFencingMode.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "screens/ingame/BattleModeView.h"
#include "screens/ingame/ITownMenu.h"
#include "townview/CFencingView.h"

#include "Drawables/CButton.h"
#include "OrvaneLogging.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include <memory>
#include <string>

namespace {

// Shared by all instances, so the count runs on from one duel to the next until it is reset.
std::uint16_t g_duelsEntered = 0;

}  // namespace

std::uint16_t CFencingMode::DuelsEntered()
{
    return g_duelsEntered;
}

void CFencingMode::ResetDuelsEntered()
{
    g_duelsEntered = 0;
}

CFencingMode::~CFencingMode()
{
    Destroy();
}

CFencingView* CFencingMode::View() const
{
    return dynamic_cast<CFencingView*>(GetRoot());
}

void CFencingMode::Create(NVelLib::CObject*)
{
    auto* view =
        MakeBattleModeView<CFencingView>(*this, "CFencingView", "FencingView", "FencingMode: no fencing view\n");
    if (view == nullptr)
        return;
    // The helper has already installed the filter; the flag tells Destroy to remove it. A second
    // Create gets null from the helper and changes nothing.
    m_filtering = true;
    view->Create();
}

void CFencingMode::Destroy()
{
    // Filter and capture are undone while the view is still the root, before the base class does
    // its part; a filter left behind would point to a dead mode.
    if (CFencingView* view = View()) {
        view->Shutdown();
        if (m_filtering)
            view->RemoveEventFilter(this);
        if (m_captured)
            view->ReleaseCapture();
    }
    m_filtering = false;
    m_captured = false;
    CBaseControl::Destroy();
}

void CFencingMode::Show(bool visible)
{
    CFencingView* view = View();
    if (view == nullptr)
        return;
    if (!visible)
        view->Shutdown();
    view->Show(visible);
    // Sent to the back so that other drawables, such as the help box, stay in front of the
    // full-screen view.
    if (visible)
        view->ToBack();
}

void CFencingMode::Start(CObjectHandle battle)
{
    m_battle = CBattleHandle(battle);
    if (CFencingView* view = View()) {
        view->Start(m_battle);
        view->Show(true);
        view->ToBack();
    }
}

void CFencingMode::OnEnter()
{
    ++g_duelsEntered;
    CFencingView* view = View();
    if (view == nullptr)
        return;
    // The count is raised first, so duels 1 to 3 show the help and the fourth starts directly.
    // Each path without a box must release the view itself, as no button will.
    if (g_duelsEntered > 3 || m_menu == nullptr) {
        view->Release();
        return;
    }
    CGenericDialog* box = m_menu->ShowMessageBox(LoadText("IDTM_POP_FECHTKAMPF_HELP_HDR"),
                                                 LoadText("IDTM_POP_FECHTKAMPF_HELP_TXT"), true, false);
    if (box == nullptr) {
        view->Release();
        return;
    }
    // The box can outlive the mode. The menu is captured on its own so the box can be closed
    // without reading this, and the token is checked before the mode is used.
    const std::weak_ptr<void> alive = AliveToken();
    ITownMenu* menu = m_menu;
    box->AddButton(2, LoadText("IDTM_OK"), true, [this, alive, menu, box] {
        menu->CloseMessageBox(box);
        if (alive.expired())
            return;
        NOrvane::Log().Write(4, "FencingMode: the help is closed, the fight begins\n");
        if (CFencingView* v = View())
            v->Release();
    });
    std::string line = "FencingMode: the duel help is shown at " + ScreenRectText(box->GetRoot());
    if (NVelLib::CButton* button = box->GetButton(0))
        line += ", button 0 at " + ScreenRectText(button);
    NOrvane::Log().Write(4, (line + "\n").c_str());
}

bool CFencingMode::IsViewDone() const
{
    const CFencingView* view = View();
    // A missing view counts as done, so a caller waiting for the end is not held up.
    return view == nullptr || view->IsDone();
}

bool CFencingMode::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    CFencingView* view = View();
    // Each path returns false, also for events handled here; the view's own reaction is not the
    // mode's to stop.
    if (view == nullptr || event == nullptr || target != view || !view->IsVisible())
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr)
        return false;
    switch (event->Type()) {
    case NVelLib::CEvent::EV_MOUSEMOVE:
        view->OnMouse(mouse->Pos(), 255);
        break;
    case NVelLib::CEvent::EV_MOUSEDOWN:
        if ((mouse->Buttons() & 1u) != 0) {
            view->OnMouse(mouse->Pos(), 0);
        } else {
            // Capture keeps the release coming to the view even when the pointer has left it.
            view->SetCapture();
            m_captured = true;
            view->OnMouse(mouse->Pos(), 2);
        }
        break;
    case NVelLib::CEvent::EV_MOUSEUP:
        if ((mouse->Buttons() & 1u) != 0) {
            view->OnMouse(mouse->Pos(), 1);
        } else {
            if (m_captured)
                view->ReleaseCapture();
            m_captured = false;
            view->OnMouse(mouse->Pos(), 3);
        }
        break;
    default:
        break;
    }
    return false;
}

bool CFencingMode::OnKey(unsigned key)
{
    CFencingView* view = View();
    if (view == nullptr || !view->IsVisible())
        return false;
    // The keypad's layout: 7 8 9 the top row, 1 2 3 the bottom one (digits or keypad keys).
    static constexpr int MOVE[9] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
    int digit = -1;
    if (key >= 0x30 && key <= 0x39)
        digit = int(key - 0x30);
    else if (key >= 0x60 && key <= 0x69)
        digit = int(key - 0x60);
    if (key == 0x20 || digit == 0) {
        view->OnParryKey();
        return true;
    }
    if (digit > 0) {
        // Moves count row by row from the top left: key 7 reads MOVE[6] = 0, key 5 gives 4 and key
        // 3 gives 8.
        view->OnAttackKey(MOVE[digit - 1]);
        return true;
    }
    return false;
}
