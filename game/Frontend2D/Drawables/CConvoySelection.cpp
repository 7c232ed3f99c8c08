/*
 * Steps through a list of convoys and writes the current one into the controls of its screen. A
 * selection goes to m_list, which emits selectionChanged and then calls Update, and Update passes
 * the resolved convoy to ShowConvoy. The mouse takes another path: entering a ship picture shows
 * the highlight, and pressing the highlight emits chosen. The control pointers are raw and Destroy
 * does not clear them, so methods test GetRoot before using them.
 */
#include "Frontend2D/Drawables/CConvoySelection.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

#include "Src/CDrawable.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* BAR_PART = "imagesSD\\Tm2_Progress_Small_Rot.aim";
constexpr std::uint32_t BAR_COLOUR = 0xFFC81E1Eu;

}  // namespace

CConvoySelection::CConvoySelection() = default;

CConvoySelection::~CConvoySelection() = default;

void CConvoySelection::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_crew = CreateControl("KAW_Crew", "CTextBox");
    m_cannons = CreateControl("KAW_Canons", "CTextBox");
    m_ships = CreateControl("KAW_Ships", "CTextBox");
    m_name = CreateControl("KAW_Name", "CTextBoxEx");
    m_highlight = CreateControl<CStaticEx>("KAW_hl", "CStaticEx");
    for (int i = 0; i < SHIP_TYPES; ++i) {
        char name[32];
        // Two digits with a leading zero: 7 gives "KAW_SchiffSymbol_07", and the last index, 17,
        // gives "KAW_SchiffSymbol_17".
        std::snprintf(name, sizeof name, "KAW_SchiffSymbol_%02d", i);
        m_symbols[i] = CreateControl<CStaticEx>(name, "CStaticEx");
    }
    m_bar = CreateControl<CProgressBarEx>("KAW_ProgressBar_01", "CProgressBarEx");
    // The drawables own these connections and can outlive the controller until the window
    // manager's next frame. Each slot therefore tests the token before it uses this.
    const std::weak_ptr<void> alive = AliveToken();
    for (CStaticEx* symbol : m_symbols)
        symbol->entered.connect([this, alive] {
            if (!alive.expired())
                OnSymbolEntered();
        });
    m_highlight->left.connect([this, alive] {
        if (!alive.expired())
            OnHighlightLeft();
    });
    m_highlight->pressed.connect([this, alive] {
        if (!alive.expired())
            OnHighlightPressed();
    });
    // The small red bar's picture, a plain bar of its colour where the data has none; maximum 100.
    m_bar->SetPartOrColour(BAR_PART, BAR_COLOUR);
    m_bar->rangeValue = CONDITION_MAX;
    m_bar->rangeStart = 0;
    // Needs the root and m_bar to be set, because the fill is computed from the bar's size;
    // earlier in this method it would do nothing.
    SetCondition(50);
    m_highlight->Show(false);
}

void CConvoySelection::Reset()
{
    m_list.Clear();
    // With m_name null ShowConvoy returns at once, so an Update after a Reset touches no control.
    m_crew = m_cannons = m_ships = m_name = nullptr;
    for (CStaticEx*& symbol : m_symbols)
        symbol = nullptr;
    m_highlight = nullptr;
    m_bar = nullptr;
    CBaseControl::Reset();
}

CConvoyHandle CConvoySelection::Current() const
{
    return m_list.Current();
}

CKonvoi* CConvoySelection::GetSelectedConvoy() const
{
    return Current().Resolve();
}

void CConvoySelection::AddConvoy(CConvoyHandle convoy)
{
    m_list.Add(convoy);
}

void CConvoySelection::RemoveConvoy(CConvoyHandle convoy)
{
    m_list.Remove(convoy);
}

void CConvoySelection::SelectConvoy(CConvoyHandle convoy)
{
    m_list.Select(convoy);
}

void CConvoySelection::SelectConvoyAt(unsigned index)
{
    m_list.SelectAt(index);
}

void CConvoySelection::SelectFirstConvoy()
{
    m_list.SelectFirst();
}

void CConvoySelection::SelectNextConvoy()
{
    m_list.SelectNext();
}

void CConvoySelection::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    // While the panel is hidden nothing is drawn and no entry is dropped from the list; the first
    // Update after it is shown catches up.
    if (!root || !root->IsVisible())
        return;
    ShowConvoy(m_list.TakeCurrent([](CConvoyHandle handle) { return handle.Resolve(); }));
}

int CConvoySelection::RankSymbol(const CKonvoi& convoy)
{
    // A captain that does not resolve shows the rank of no skills.
    const CCaptain* captain = convoy.Captain.Resolve();
    // A record can resolve and still be out of use, so both are tested before its skills are read.
    if (!captain || !captain->IsInUse())
        return CaptainRankSymbol(0, 0, 0);
    return CaptainRankSymbol(captain->Navigation, captain->Barter, captain->Combat);
}

void CConvoySelection::SetCondition(std::int32_t value)
{
    if (!m_bar || !GetRoot())
        return;
    int w = 0, h = 0;
    m_bar->Size(w, h);
    const std::int32_t v = std::clamp(value, 0, CONDITION_MAX);
    // Fills the bar in proportion, rounded down: a bar 37 wide at condition 50 gives 37 * 50 / 100
    // = 18. The clamps keep both factors from going negative, which the unsigned casts would turn
    // into huge widths.
    m_bar->width = static_cast<std::uint32_t>(std::max(0, w)) * static_cast<std::uint32_t>(v) / CONDITION_MAX;
}

void CConvoySelection::ShowConvoy(const CKonvoi* convoy)
{
    if (!GetRoot() || !m_name)
        return;
    if (!convoy) {
        for (NVelLib::CDrawable* box : {m_crew, m_cannons, m_ships, m_name})
            NDialogTextParts::SetText(box, u"-");
        SetCondition(0);
        return;
    }
    // Exactly one picture shows for a type from 0 to 17; any other value hides them all.
    for (int i = 0; i < SHIP_TYPES; ++i)
        m_symbols[i]->Show(i == convoy->LeadShipType);
    NDialogTextParts::SetText(m_crew, FormatNumber(convoy->Crew, true));
    NDialogTextParts::SetText(m_cannons, FormatNumber(static_cast<std::uint16_t>(convoy->Arms[5]), true));
    NDialogTextParts::SetText(m_ships, FormatNumber(convoy->ShipCount, true));
    // The name is formatted from the current entry's handle while the rest comes from the record
    // passed, so that record must belong to the current entry.
    const std::u16string name = FormatConvoyName(Current()) + u"<gs:TEXTFLUSS_KEINEHOEHE>";
    const std::u16string symbol = InTextSymbol(static_cast<std::uint32_t>(RankSymbol(*convoy)));
    NDialogTextParts::SetText(m_name, FillText("IDTM_FORMAT_CAPTAIN", {name, symbol}));
    SetCondition(convoy->Condition);
}

void CConvoySelection::SetHighlightEnabled(bool enabled)
{
    // Switching on shows nothing by itself; the highlight waits for the mouse to enter a picture.
    m_highlightEnabled = enabled;
    if (!enabled && m_highlight && GetRoot())
        m_highlight->Show(false);
}

void CConvoySelection::OnSymbolEntered()
{
    if (m_highlightEnabled && m_highlight && GetRoot())
        m_highlight->Show(true);
}

void CConvoySelection::OnHighlightLeft()
{
    if (m_highlight && GetRoot())
        m_highlight->Show(false);
}

void CConvoySelection::OnHighlightPressed()
{
    // The handle is emitted without being resolved, so a listener must resolve it and allow for a
    // convoy that is gone.
    if (m_list.HasCurrent())
        chosen.emit(Current());
}
