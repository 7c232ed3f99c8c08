/*
 * Shows one ship out of a selectable list on a small panel. The list calls go to m_list, which is
 * given Update as a callback. Update resolves the current handle and passes the ship to ShowShip,
 * which fills the controls and ends in SetCondition for the bar. Create has to run before anything
 * can be shown; until then, and after Reset, the display methods return early.
 */
#include "Frontend2D/Drawables/CShipSelection.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CSchiff.h"

#include "Src/CDrawable.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* BAR_PART = "imagesSD\\Tm2_Progress_Small_Rot.aim";
constexpr std::uint32_t BAR_COLOUR = 0xFFC81E1Eu;

}  // namespace

CShipSelection::CShipSelection() = default;

CShipSelection::~CShipSelection() = default;

void CShipSelection::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_crew = CreateControl("SAW_Crew", "CTextBox");
    m_guns = CreateControl("SAW_Canons", "CTextBox");
    m_speed = CreateControl("SAW_Speed", "CTextBox");
    m_type = CreateControl("SAW_SchiffTyp", "CTextBox");
    for (int i = 0; i < SHIP_TYPES; ++i) {
        char name[32];
        // The index is padded to two digits, so i = 3 looks up SAW_SchiffSymbol_03.
        std::snprintf(name, sizeof name, "SAW_SchiffSymbol_%02d", i);
        m_symbols[i] = CreateControl(name, "CStatic");
    }
    m_bar = CreateControl<CProgressBarEx>("SAW_ProgressBar_01", "CProgressBarEx");
    m_bar->SetPartOrColour(BAR_PART, BAR_COLOUR);
    m_bar->rangeValue = CONDITION_MAX;
    m_bar->rangeStart = 0;
    // SetCondition leaves the bar alone while m_bar is null, so this has to follow the binding
    // above.
    SetCondition(50);
}

void CShipSelection::Destroy()
{
    // Goes first, so that no control pointer outlives the screen the base then takes down.
    Reset();
    CBaseControl::Destroy();
}

void CShipSelection::Reset()
{
    Clear();
    m_crew = m_guns = m_speed = m_type = nullptr;
    for (NVelLib::CDrawable*& symbol : m_symbols)
        symbol = nullptr;
    m_bar = nullptr;
    CBaseControl::Reset();
}

void CShipSelection::Clear()
{
    m_list.Clear();
}

CSchiffHandle CShipSelection::Current() const
{
    return m_list.Current();
}

void CShipSelection::AddShip(CSchiffHandle ship)
{
    m_list.Add(ship);
}

void CShipSelection::RemoveShip(CSchiffHandle ship)
{
    m_list.Remove(ship);
}

void CShipSelection::SelectShip(CSchiffHandle ship)
{
    m_list.Select(ship);
}

void CShipSelection::SelectFirst()
{
    m_list.SelectFirst();
}

void CShipSelection::SelectNext()
{
    m_list.SelectNext();
}

void CShipSelection::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (!root || !root->IsVisible())
        return;
    // The handle is resolved anew on every visible update, so the panel keeps no ship pointer
    // between calls.
    ShowShip(m_list.TakeCurrent([](CSchiffHandle handle) { return g_Ships.Get(handle); }));
}

void CShipSelection::SetCondition(std::int32_t value)
{
    // The clamped value is stored even without a bar, so Condition() still reports it.
    m_condition = std::clamp(value, 0, CONDITION_MAX);
    if (!m_bar || !GetRoot())
        return;
    int w = 0, h = 0;
    m_bar->Size(w, h);
    // A negative width becomes 0 before the cast, which would turn it into a huge number. A width
    // of 150 at condition 66 gives 150 * 66 / 100 = 99.
    m_bar->width = static_cast<std::uint32_t>(std::max(0, w)) * static_cast<std::uint32_t>(m_condition) / CONDITION_MAX;
}

void CShipSelection::ShowShip(const CSchiff* ship)
{
    if (!GetRoot() || !m_type)
        return;
    if (!ship) {
        for (NVelLib::CDrawable* symbol : m_symbols)
            symbol->Show(false);
        for (NVelLib::CDrawable* box : {m_crew, m_guns, m_speed, m_type})
            NDialogTextParts::SetText(box, u"-");
        SetCondition(0);
        return;
    }
    const std::uint8_t type = ship->GetShipType();
    // One picture at most stays visible; a type of 18 or more hides them all.
    for (int i = 0; i < SHIP_TYPES; ++i)
        m_symbols[i]->Show(i == type);
    const CBattleConst::SShipType& values = CBattleConst::Type(type);
    NDialogTextParts::SetText(m_crew, FormatNumber(values.crew, true));
    NDialogTextParts::SetText(m_guns, FormatNumber(values.guns, true));
    NDialogTextParts::SetText(m_speed, FormatNumber(values.vmax, true));
    NDialogTextParts::SetText(m_type, FormatShipType(type));
    // A ship without a hull's maximum (a record not yet fitted out) shows an empty bar.
    const std::int32_t max = ship->GetMaxHull();
    // A full hull gives 99, and a hull of 50 out of 200 gives 50 * 99 / 200 = 24.
    SetCondition(max > 0 ? static_cast<std::int32_t>(std::int64_t(ship->GetHull()) * 99 / max) : 0);
}
