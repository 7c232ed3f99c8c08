/*
 * Puts buttons on a sea chart by scaling sea-map positions to the size of the loaded screen, and
 * swaps the window manager's tool tip while the mouse is over that chart. Create has to run before
 * ShowChoices: it sets the scale, the button templates and the town records from which the
 * choices' tool tips are filled. A click on a choice leaves through townChosen as a slot number.
 * The tool tip and its delay belong to the window manager and are shared with the rest of the
 * game, so CreateTooltip saves both, mouse moves switch between the two sets, and Reset puts the
 * saved ones back.
 */
#include "Frontend2D/Drawables/CNpcMapPanel.h"

#include "Frontend2D/Drawables/CExTooltip.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdio>

namespace {

constexpr const char* CHART_IMAGE = "images\\Minimap_BG.aim";
constexpr std::uint32_t TOWN_TINT = 0x96ffffffu;
// The goods of a town's five slots shown in a tool tip: the trade goods only.
constexpr std::uint8_t TRADE_GOODS = 19;

// Gives the drawable's rectangle in absolute coordinates, by converting its own origin, so that it
// can be compared with the mouse position.
NVelLib::CRect AbsRect(NVelLib::CDrawable* d)
{
    const NVelLib::CPoint at = d->RelToAbs(NVelLib::CPoint(0, 0));
    int w = 0, h = 0;
    d->Size(w, h);
    return NVelLib::CRect::FromXYWH(at.x, at.y, w, h);
}

}  // namespace

CNpcMapPanel::CNpcMapPanel()
{
    // The member initialisers have already run, so this finds no filter to remove and no tool tip
    // to give back. A virtual call in a constructor stays in this class, even when a derived
    // object is being built.
    Reset();
}

CNpcMapPanel::~CNpcMapPanel() = default;

void CNpcMapPanel::Create(NVelLib::CObject* parent)
{
    NVelLib::CDrawable* root = SetupFromFile(parent, SCREEN);
    NVelLib::CIniFile game;
    // These sizes stand when game.ini does not load, and the same numbers are the fallback for a
    // missing key.
    std::uint32_t sizeX = 4864, sizeY = 3840;
    if (game.LoadRes("scripts\\game.ini", nullptr)) {
        sizeX = game.GetPrivateProfileIntA("Seemap", "SizeX", 4864);
        sizeY = game.GetPrivateProfileIntA("Seemap", "SizeY", 3840);
    }
    int w = 0, h = 0;
    root->Size(w, h);
    // A size of 0 in the ini would divide by nothing: such a chart keeps the default size.
    m_scaleX = float(w) / float(sizeX != 0 ? sizeX : 4864);
    m_scaleY = float(h) / float(sizeY != 0 ? sizeY : 3840);
    if (auto* chart = dynamic_cast<CMinimap*>(OptionalControl("NPK_Karte"))) {
        chart->SetMapSize(std::uint16_t(sizeX), std::uint16_t(sizeY));
        chart->SetMapImage(std::string(CHART_IMAGE));
        chart->ShowView(false);
    }
    m_choiceTemplate = CreateControl<CIconButton>("NPK_Btn_01", "CIconButton");
    m_choiceTemplate->Show(true);
    m_townTemplate = CreateControl<CIconButton>("NPK_Btn_02", "CIconButton");
    m_townTemplate->Show(true);
    m_quit = CreateControl<CIconButton>("NPK_Quit", "CIconButton");
    // The click handlers hold this weak token beside the raw pointer and do nothing once it has
    // expired, so a late click does not reach a panel that is gone.
    const std::weak_ptr<void> alive = AliveToken();
    m_quit->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            RequestClose();
    });
    const NVelLib::CPoint quitAt(7, 6);
    m_quit->SetIcon(0, 25, &quitAt, true, true);
    CreateTownButtons();
    CreateTooltip();
    // Registered last: a control lookup that throws above leaves no filter behind. The flag lets
    // Reset remove only a filter that was really installed.
    if (NVelLib::CWindowManager* wm = CurrentWindowManager()) {
        wm->InstallEventFilter(this);
        m_filterInstalled = true;
    }
}

CIconButton* CNpcMapPanel::PlaceCopy(CIconButton* source, const std::string& name, int x, int y)
{
    NVelLib::CDrawable* root = GetRoot();
    auto* copy =
        dynamic_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", name.c_str(), root, source));
    // A failed copy throws instead of returning null, so the callers use the button without a
    // check.
    if (copy == nullptr)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
    copy->Create();
    copy->Enable(true);
    copy->Show(true);
    int w = 0, h = 0, rootW = 0, rootH = 0;
    copy->Size(w, h);
    root->Size(rootW, rootH);
    // The scaled position is the button's centre. On a root 608 wide with a map of 4864 the scale
    // is 0.125, so x = 2000 becomes 250 and a button 20 wide starts at 240.
    int left = int(m_scaleX * float(x)) - w / 2;
    const int top = int(m_scaleY * float(y)) - w / 2;
    // With the same sizes, x = 4800 gives left = 590; 590 + 20 passes 608 - 10 = 598, so the
    // button moves back to 578.
    if (left + w > rootW - BORDER)
        left = rootW - w - BORDER;
    copy->SetPos(left, top);
    return copy;
}

void CNpcMapPanel::CreateTownButtons()
{
    try {
        m_townRecords.LoadStaedteIni();
    } catch (const std::exception& e) {
        // Without the records the tool tips name the towns without their goods.
        m_townRecords.Clear();
        NOrvane::Log().Write(1, (std::string("NpcMapPanel: town records: ") + e.what() + "\n").c_str());
    }
    NTownLocator::ForEach([this](const NTownLocator::STown& t) {
        const CStadt* town = t.handle.Resolve();
        // A handle that resolves to no town, or a town without the map flag, gets no button.
        if (town == nullptr || (town->GetFlags() & SHOWN_ON_MAP) == 0)
            return true;
        char name[40];
        std::snprintf(name, sizeof name, "AHK_StadtDrawable_%i", int(t.handle.GetValue()));
        CIconButton* button = PlaceCopy(m_townTemplate, name, t.pos.x, t.pos.y);
        button->DrawColour(TOWN_TINT);
        m_towns.push_back(button);
        return true;
    });
}

void CNpcMapPanel::CreateTooltip()
{
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    // The current tool tip and, below, its delay are saved before the chart's own are set; read
    // later, they would be the chart's values and the game's would be lost.
    m_previousTooltip = wm != nullptr ? wm->ToolTipDrawable() : nullptr;
    m_ownTooltip =
        dynamic_cast<CExTooltip*>(NVelLib::g_pDrawableFab->CreateTypeRaw("CExTooltip", "Tm2ExTooltip", nullptr));
    if (m_ownTooltip != nullptr)
        m_ownTooltip->Create();
    if (wm != nullptr)
        m_previousDelay = wm->GetToolTipDelay();
    // Looked up even when no own tool tip could be made, because the template has to be hidden in
    // either case.
    NVelLib::CDrawable* tipTemplate = CreateControl("NPK_TooltipTmpl", "CTextBoxEx");
    if (m_ownTooltip != nullptr)
        m_ownTooltip->SetTemplate(tipTemplate);
    tipTemplate->Show(false);
    // The panel must be at its final place before SetKeepInside below, which takes the root's
    // absolute rectangle once.
    SetPos(NResolutionLayout::GetLayoutPos("TMPL_AutoHandelKarte"));
    if (m_ownTooltip == nullptr)
        return;
    m_ownTooltip->Floating(true);
    m_ownTooltip->SetKeepInside(AbsRect(GetRoot()));
    if (wm != nullptr) {
        wm->ToolTipDrawable(m_ownTooltip);
        wm->SetToolTipDelay(OWN_DELAY);
    }
}

void CNpcMapPanel::ShowChoices(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3)
{
    if (GetRoot() == nullptr || m_choiceTemplate == nullptr)
        return;
    const CSchatzPosTable& approach = CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH);
    const std::uint8_t towns[CHOICES] = {c0, c1, c2, c3};
    const std::weak_ptr<void> alive = AliveToken();
    for (int i = 0; i < CHOICES; ++i) {
        const std::uint8_t town = towns[i];
        // An index beyond the table or a negative x means there is no place to show. The slot is
        // left empty and the others keep their numbers: with c1 skipped, c2 still reports slot 2.
        if (town >= approach.Count() || approach.Entry(town).x < 0)
            continue;
        char name[40];
        std::snprintf(name, sizeof name, "AHK_StadtDrawable_add_%i", i);
        CIconButton* button = PlaceCopy(m_choiceTemplate, name, approach.Entry(town).x, approach.Entry(town).y);
        button->sig_clicked.connect([this, alive, i] {
            if (!alive.expired())
                OnChoiceClicked(i);
        });
        SetChoiceTooltip(button, town);
        m_choices[std::size_t(i)] = button;
    }
}

void CNpcMapPanel::SetChoiceTooltip(CIconButton* button, std::uint8_t town)
{
    char id[16];
    std::snprintf(id, sizeof id, "ID_TOWN_%02d", int(town));
    std::u16string goods;
    for (unsigned slot = 0; slot < 5; ++slot) {
        const CTownData* record = m_townRecords.GetRecord(town);
        const std::uint8_t good = record != nullptr ? record->goods[slot] : 255;
        // The 255 used when there is no record is dropped by this test too. Slots of 3, 255, 20, 0
        // and 18 give the symbols for 03, 00 and 18, in that order.
        if (good >= TRADE_GOODS)
            continue;
        char symbol[64];
        std::snprintf(symbol, sizeof symbol, "<g:scripts/INTEXT_WARE_%02d_800x600.screen>", int(good));
        // Widens the text character by character, which is enough because the symbol tag is plain
        // ASCII.
        goods += std::u16string(symbol, symbol + std::char_traits<char>::length(symbol));
    }
    button->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FillText("IDTM_FORMAT_NPC_TOWNMAP_TT", {LoadText(id), goods}));
}

void CNpcMapPanel::OnChoiceClicked(int slot)
{
    // Sends the slot from 0 to 3, not the town index, so the receiver has to know which town was
    // offered there.
    townChosen.emit(slot);
}

void CNpcMapPanel::UpdateTooltipOwner(const NVelLib::CPoint& mouse)
{
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    if (wm == nullptr || m_ownTooltip == nullptr)
        return;
    // The quit button lies on the chart, so it has to be taken out of the chart's area separately.
    const bool overQuit = m_quit != nullptr && AbsRect(m_quit).Contains(mouse);
    if (AbsRect(GetRoot()).Contains(mouse) && !overQuit) {
        // Switches only when the other tool tip is set, so the many mouse moves inside one area do
        // not set tool tip and delay again. Without a saved tool tip the chart's own stays in
        // place outside the chart as well.
        if (wm->ToolTipDrawable() != m_ownTooltip) {
            wm->ToolTipDrawable(m_ownTooltip);
            wm->SetToolTipDelay(OWN_DELAY);
        }
    } else if (m_previousTooltip != nullptr && wm->ToolTipDrawable() != m_previousTooltip) {
        wm->ToolTipDrawable(m_previousTooltip);
        wm->SetToolTipDelay(m_previousDelay);
    }
}

bool CNpcMapPanel::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    // While the chart is hidden, mouse moves leave the current tool tip alone.
    if (event != nullptr && event->Type() == NVelLib::CEvent::EV_MOUSEMOVE && root != nullptr && root->IsVisible())
        if (const auto* mouse = dynamic_cast<const NVelLib::CMouseEvent*>(event))
            UpdateTooltipOwner(mouse->Pos());
    return CBaseControl::EventFilter(target, event);
}

void CNpcMapPanel::Reset()
{
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    if (m_filterInstalled && wm != nullptr)
        wm->RemoveEventFilter(this);
    m_filterInstalled = false;
    if (CExTooltip* own = m_ownTooltip) {
        // Cleared before the calls below, so UpdateTooltipOwner returns early if it is reached
        // while the tool tip is being taken down.
        m_ownTooltip = nullptr;
        own->TTipText(std::u16string());
        // The delay is given back even when there was no tool tip before: the chart's quick
        // delay must not outlive it.
        if (wm != nullptr) {
            // The window manager has to let go of the own tool tip before it is destroyed, or it
            // would keep a pointer to a dead drawable.
            if (wm->ToolTipDrawable() == own)
                wm->ToolTipDrawable(m_previousTooltip);
            wm->SetToolTipDelay(m_previousDelay);
        }
        own->Destroy();
    }
    // Also covers a panel whose own tool tip was never made, and the case where the window manager
    // holds neither of the two. Clearing the pointer afterwards makes a second Reset leave the
    // window manager's tool tip and delay untouched.
    if (m_previousTooltip != nullptr && wm != nullptr) {
        wm->ToolTipDrawable(m_previousTooltip);
        wm->SetToolTipDelay(m_previousDelay);
    }
    m_previousTooltip = nullptr;
    m_previousDelay = DEFAULT_DELAY;
    m_towns.clear();
    m_choices.fill(nullptr);
    m_choiceTemplate = m_townTemplate = m_quit = nullptr;
    CBaseControl::Reset();
}

void CNpcMapPanel::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}
