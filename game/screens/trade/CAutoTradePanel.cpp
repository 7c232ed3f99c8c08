/*
 * Ties the tab's buttons to the convoy's route, either through the route editor while one is open
 * or directly on the route. Update copies the route's state into the two switches and puts its
 * stops on the sea chart, and a flag keeps that copying from being taken for the player's orders.
 * OpenEditor and CloseEditor are a pair, as each changes the town menu's window counts by one. The
 * map and the console share one editor, which goes when the last of the two is closed by its
 * button.
 */
#include "screens/trade/CAutoTradePanel.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/interfacebar/CConvoyListScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CMapPanel.h"
#include "screens/trade/CAutoTradeCenter.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <string>

namespace {

// The control interface's automatic trade tab shows this panel.
[[maybe_unused]] const bool s_pageRegistered = [] {
    // The assignment runs as the initialiser of a static; the variable itself is never read.
    CControlInterface::AutoTradePageMaker() = [] { return std::make_unique<CAutoTradePanel>(); };
    return true;
}();

constexpr std::uint32_t kChartRouteColour = 0xFFE6E600u;

// Null without a game screen, so every caller tests the result.
ITownMenu* Menu()
{
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetGameMenu() : nullptr;
}

// The convoy's route for the two switches; a convoy of a kind without routes is an error.
CAutoTradeRoute& SwitchedRoute(CKonvoi& convoy)
{
    CAutoTradeRoute* route = convoy.GetAutoTradeRoute();
    if (route == nullptr)
        throw NOrvane::CException(0, "CAutoTradeCenter::ActivateCurrentRoute - convoy has no autotrade logic");
    return *route;
}

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradePanel: " + text + "\n").c_str());
}

// A handler of a button must not end the game: an editor that cannot do what was asked says so
// in the log and leaves everything as it stands.
template <class F>
void Guarded(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("AutoTradePanel: ") + what + ": " + e.what() + "\n").c_str());
    }
}
}  // namespace

CAutoTradePanel::CAutoTradePanel() = default;

CAutoTradePanel::~CAutoTradePanel()
{
    if (m_editor)
        m_editor->Close();
}

void CAutoTradePanel::Create(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const std::exception& e) {
        // The panel then stays without its controls, and the failure ends here instead of reaching
        // the caller.
        NOrvane::Log().Write(1, (std::string("AutoTradePanel: no screen: ") + e.what() + "\n").c_str());
        return;
    }
    // Gives null for a control that is missing or no button; such a button is left unconnected.
    const auto button = [this](const char* name) { return dynamic_cast<NVelLib::CButton*>(FindDrawable(name)); };
    m_loadSave = FindDrawable("IAH_Btn_LadenSpeichern");
    m_map = FindDrawable("IAH_Btn_Karte");
    m_delete = FindDrawable("IAH_Btn_Undo");
    m_edit = FindDrawable("IAH_Btn_Edit");
    m_active = button("IAH_Aktiv");
    // Unlike the others this one is required, and later code uses it without a test.
    m_maintenance = dynamic_cast<NVelLib::CButton*>(RequireDrawable("IAH_Wartung", "CButton"));
    if (auto* b = button("IAH_Btn_LadenSpeichern"))
        b->sig_clicked.connect([] {
            if (ITownMenu* menu = Menu())
                menu->OpenAutoTradeRoutes();
        });
    if (auto* b = button("IAH_Btn_Karte"))
        b->sig_clicked.connect([this] { Guarded("map", [this] { OnMap(); }); });
    if (auto* b = button("IAH_Btn_Undo"))
        b->sig_clicked.connect([this] { Guarded("delete", [this] { OnDeleteRoute(nullptr); }); });
    if (auto* b = button("IAH_Btn_Edit"))
        b->sig_clicked.connect([this] { Guarded("edit", [this] { OnEdit(); }); });
    if (m_active != nullptr) {
        m_active->sig_toggled.connect([this](bool on) {
            // Update sets the button from the route with m_refreshing on; without this test that
            // would count as an order to switch.
            if (!m_refreshing)
                Guarded("active", [this, on] { OnActive(on); });
        });
        // The sound hangs on the click and not on the toggle, so a refresh doesn't ask for it.
        m_active->sig_clicked.connect([] { GetSfxManager().Play(90); });
    }
    m_maintenance->sig_toggled.connect([this](bool on) {
        if (!m_refreshing)
            Guarded("maintenance", [this, on] { OnMaintenance(on); });
    });
}

std::int32_t CAutoTradePanel::SkillSum(CConvoyHandle convoy)
{
    const CKonvoi* c = convoy.Resolve();
    return c != nullptr ? CConvoyListScreen::SkillSum(*c) : 0;
}

// Compares the wanted state with what was last shown, so that Update can call this again and again
// and the chart is touched only on a change.
void CAutoTradePanel::ShowRouteOnChart(bool show)
{
    ITownMenu* menu = Menu();
    CInterfaceBar* bar = menu != nullptr ? menu->GetInterfaceBar() : nullptr;
    CMapPanel* chart = bar != nullptr ? bar->GetMapPanel() : nullptr;
    const CKonvoi* c = m_convoy.Resolve();
    const CAutoTradeRoute* route = c != nullptr ? c->FindAutoTradeRoute() : nullptr;
    std::vector<std::uint32_t> towns;
    if (route != nullptr)
        for (std::uint8_t i = 0; i < route->GetStopCount(); ++i)
            towns.push_back(route->GetStop(i)->GetTown().GetValue());
    // A convoy that is gone or has no route counts as a wish to hide.
    show = show && route != nullptr;
    // Hidden and still hidden returns whatever the towns are. Shown with stops 5, 9 returns if
    // they are still 5, 9, but goes on for 5, 9, 12. Without a chart nothing is remembered, so a
    // later call tries again.
    if (chart == nullptr || (show == m_chartShown && (!show || towns == m_chartTowns)))
        return;
    if (!show) {
        chart->ShowRoute(false, 0);
        towns.clear();
    } else {
        chart->SetRouteConvoy(m_convoy);
        chart->ShowRoute(true, kChartRouteColour);
    }
    m_chartShown = show;
    m_chartTowns = towns;
    Log("the chart shows " + std::to_string(towns.size()) + " stops of convoy " + std::to_string(m_convoy.GetValue()));
}

void CAutoTradePanel::OnHide()
{
    ShowRouteOnChart(false);
    CBaseControl::OnHide();
}

void CAutoTradePanel::Update()
{
    // A hidden panel does no work; OnHide has taken the route off the chart by then.
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    CKonvoi* c = m_convoy.Resolve();
    if (c == nullptr) {
        ShowRouteOnChart(false);
        return;
    }
    CAutoTradeRoute* route = c->GetAutoTradeRoute();
    if (route == nullptr)
        return;
    ShowRouteOnChart(true);
    // Runs before the switches are read, so they show the route as the editor's update leaves it.
    if (m_editor)
        Guarded("update", [this] { m_editor->Update(); });
    m_refreshing = true;
    if (m_active != nullptr)
        m_active->Checked(route->IsActive());
    m_maintenance->Checked(route->IsMaintenance());
    m_refreshing = false;
    // The buttons stand open exactly where the route's switch would run it.
    const bool pass = route->CanSwitchRouteOn();
    // The list may hold nulls, as all of these but the maintenance button are optional in the
    // screen.
    for (NVelLib::CDrawable* d : {m_loadSave, m_delete, m_map, m_edit, static_cast<NVelLib::CDrawable*>(m_active),
                                  static_cast<NVelLib::CDrawable*>(m_maintenance)})
        if (d != nullptr)
            d->Show(pass);
    auto* lack = dynamic_cast<NVelLib::CTextBoxEx*>(RequireDrawable("IAH_ZuwenigErf_Txt", "CTextBoxEx"));
    NVelLib::CDrawable* frame = RequireDrawable("IAH_ZuwenigErf_Frame", "CStatic");
    // The text takes the experience needed first, then the convoy's own sum.
    if (!pass)
        lack->Text(FillText("IDTM_IAH_ZUWENIG_ERFAHRUNG",
                            {FormatNumber(CCaptain::EXPERIENCE_NEEDED, true), FormatNumber(SkillSum(m_convoy), true)}));
    lack->Show(!pass);
    frame->Show(!pass);
    RequireDrawable("IAH_Txt", "CTextBox")->Show(pass);
    RequireDrawable("IAH_Wartung_Check", "CTextBox")->Show(pass);
}

void CAutoTradePanel::Reset()
{
    // The editor goes first, then the pointers, and the base class clears the controls last.
    CloseEditor();
    m_loadSave = m_map = m_delete = m_edit = nullptr;
    m_active = nullptr;
    m_maintenance = nullptr;
    CBaseControl::Reset();
}

void CAutoTradePanel::Destroy()
{
    // Takes the route off the chart before the controls go. CloseEditor does nothing without an
    // editor, so it doesn't matter if Reset has run already.
    ShowRouteOnChart(false);
    CloseEditor();
    CBaseControl::Destroy();
    m_loadSave = m_map = m_delete = m_edit = nullptr;
    m_active = nullptr;
    m_maintenance = nullptr;
}

void CAutoTradePanel::SetConvoy(CObjectHandle convoy)
{
    // Done before m_convoy changes, because ShowRouteOnChart reads and logs that handle. The next
    // Update of the visible panel draws the new convoy's route.
    if (CConvoyHandle(convoy) != m_convoy)
        ShowRouteOnChart(false);
    m_convoy = CConvoyHandle(convoy);
    if (!m_editor)
        return;
    // An open editor follows to the new convoy, and is closed when the handle resolves to nothing.
    if (m_convoy.Resolve() != nullptr)
        Guarded("convoy", [this] { m_editor->SetConvoy(m_convoy); });
    else
        CloseEditor();
}

void CAutoTradePanel::OpenEditor()
{
    // Call only with no editor open: replacing one here would raise the menu's counts a second
    // time with a single lowering to follow. The new editor shows nothing until the caller creates
    // its console or opens its map.
    m_editor = std::make_unique<CAutoTradeCenter>();
    m_editor->MapClosed.connect([this] { OnMapClosed(); });
    if (ITownMenu* menu = Menu()) {
        menu->CountOpenWindow(true);
        menu->CountModalWindow(true);
    }
    Log("editor open for convoy " + std::to_string(m_convoy.GetValue()));
}

void CAutoTradePanel::CloseEditor()
{
    if (!m_editor)
        return;
    // Moved out first, so m_editor is already null while Close runs. If MapClosed fires then,
    // OnMapClosed returns at once and the counts aren't lowered twice.
    std::unique_ptr<CAutoTradeCenter> editor = std::move(m_editor);
    if (ITownMenu* menu = Menu()) {
        menu->CountOpenWindow(false);
        menu->CountModalWindow(false);
    }
    editor->Close();
    Log("editor closed");
}

void CAutoTradePanel::OnEdit()
{
    // With the console open the button closes one thing per press: the map if it is up, and on the
    // next press the editor. With only the map open, the code below adds the console to the same
    // editor.
    if (m_editor && m_editor->Console() != nullptr) {
        if (m_editor->Map() != nullptr)
            m_editor->CloseMap();
        else
            CloseEditor();
        return;
    }
    if (!m_editor) {
        // Comes before OpenEditor, so the new editor isn't yet among the windows counted.
        if (ITownMenu* menu = Menu())
            menu->CloseAllWindows(false);
        OpenEditor();
    }
    m_editor->Create();
    m_editor->SetConvoy(m_convoy);
    if (m_delete != nullptr)
        m_delete->Enable(true);
    Log("console open");
}

void CAutoTradePanel::OnMap()
{
    // The mirror of OnEdit: an open map is closed, and the editor stays only if its console is up.
    if (m_editor && m_editor->Map() != nullptr) {
        if (m_editor->Console() != nullptr)
            m_editor->CloseMap();
        else
            CloseEditor();
        return;
    }
    if (!m_editor) {
        OpenEditor();
        // Only a new editor needs this; an existing one got its convoy when it was opened, and
        // SetConvoy passes on later changes.
        m_editor->SetConvoy(m_convoy);
    }
    if (ITownMenu* menu = Menu())
        menu->CloseAllWindows(true);
    m_editor->OpenMap(true);
}

void CAutoTradePanel::OnMapClosed()
{
    if (!m_editor)
        return;
    // With a console the editor lives on without its map; otherwise nothing of it would be left to
    // see.
    if (m_editor->Console() != nullptr)
        m_editor->CloseMap();
    else
        CloseEditor();
}

void CAutoTradePanel::OnActive(bool on)
{
    // An open editor does the switching itself. Without one the route is switched directly, and a
    // convoy without a route throws, which the button's guard logs.
    if (m_editor) {
        m_editor->ActivateCurrentRoute(on);
    } else if (CKonvoi* c = m_convoy.Resolve()) {
        SwitchedRoute(*c).SwitchRoute(on);
    }
    if (const CKonvoi* c = m_convoy.Resolve())
        if (const CAutoTradeRoute* route = c->FindAutoTradeRoute())
            Log("route of convoy " + std::to_string(m_convoy.GetValue()) + (route->IsActive() ? " runs" : " stands"));
    // Sets the button from the route again, so it shows what the route does and not what was
    // clicked.
    Update();
}

void CAutoTradePanel::OnMaintenance(bool on)
{
    // Goes straight to the convoy's route even while an editor is open, unlike OnActive.
    if (CKonvoi* c = m_convoy.Resolve())
        SwitchedRoute(*c).OrderSupply(on);
}

// Runs twice for one deletion: with null it only asks, and the Yes button calls it again with the
// question's box, which then deletes.
void CAutoTradePanel::OnDeleteRoute(CGenericDialog* box)
{
    if (m_convoy.Resolve() == nullptr)
        return;
    ITownMenu* menu = Menu();
    if (box == nullptr) {
        if (menu == nullptr)
            return;
        CGenericDialog* question = menu->ShowMessageBox(LoadText("IDTM_POP_ROUTE_LOESCHEN_HDR"),
                                                        LoadText("IDTM_POP_ROUTE_LOESCHEN_TXT"), true);
        if (question == nullptr)
            return;
        // The question belongs to the menu and may outlive this panel, so the Yes handler tests
        // the token before it uses the panel.
        const std::weak_ptr<void> alive = AliveToken();
        question->AddButton(2, LoadText("IDTM_JA"), true, [this, alive, question] {
            if (!alive.expired())
                Guarded("delete", [this, question] { OnDeleteRoute(question); });
        });
        // Needs nothing of the panel, so it holds only the box and no token.
        question->AddButton(2, LoadText("IDTM_NEIN"), true, [question] {
            if (ITownMenu* m = Menu())
                m->CloseMessageBox(question);
        });
        return;
    }
    if (menu != nullptr)
        menu->CloseMessageBox(box);
    // With an editor open the deletion is left to its Undo, so the route isn't dropped behind the
    // editor's back.
    if (m_editor) {
        m_editor->Undo();
    } else if (CKonvoi* c = m_convoy.Resolve()) {
        if (CAutoTradeRoute* route = c->GetAutoTradeRoute())
            route->DropRoute();
    }
    Log("route of convoy " + std::to_string(m_convoy.GetValue()) + " deleted");
}
