/*
 * Fills up to five building buttons for the chosen category, shows the costs of the picked
 * building and drives its placement in the town view. ShowCategory fills the slots through
 * FillButtons, which stores an offer beside each button; a click selects a slot, and
 * RefreshSelected checks its offer again and starts or ends the placement. While placing, the
 * town's building signal calls Update, which repeats check and display. The slot number in
 * m_selected links buttons and offers, so it is cleared whenever the slots are refilled. The owner
 * supplies the `view` and `overlays` callbacks, and either may be empty.
 */
#include "screens/trade/CBuildMenu.h"

#include "screens/ingame/GameMenuEvents.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "townview/CLightningView.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"

#include "OrvaneLogging.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;
using NTradeScreens::ShowIf;

constexpr const char* kBuildingPage = "BAUMENU_GEBAUDEINFO_800x600.screen";
constexpr const char* kInfoPage = "BAUMMENU_INFO_800x600.screen";
// Indexed by the category, 1 to 3; the empty first text only fills index 0.
constexpr const char* kCaptions[4] = {"", "IDTM_BMU_GEBAEUDE", "IDTM_BMU_BETRIEBE", "IDTM_BMU_SONDERGEBAEUDE"};
// Building kinds in the order of their buttons. They index the tables of IconName and NameKey, so
// 22 gives the Lagerhaus icon and name; category 2 has no such list, FillButtons goes through
// kinds 0 to 15 for it.
constexpr std::uint8_t kBuildings[5] = {22, 16, 24, 23, 31};
constexpr std::uint8_t kSpecial[5] = {30, 28, 27, 29, 26};
// The refusals that grey a button: no licence, no office, present or at its limit.
constexpr std::uint8_t kGreyed = 2 | 4 | 8;

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("BuildMenu: " + line + "\n").c_str());
}

// A value in barrels, "IDTM_BMU_EMPTY" for none.
std::u16string BarrelsOrEmpty(std::int32_t value)
{
    return value == 0 ? LoadText("IDTM_BMU_EMPTY") : FormatBarrels(value, true);
}

std::u16string GoldOrEmpty(std::int32_t value)
{
    return value == 0 ? LoadText("IDTM_BMU_EMPTY") : FormatGoldInText(value, true);
}

// Decides between the two help texts and whether the goods column is headed as store or convoy.
bool HasOffice(CStadtHandle town)
{
    return FindKontor(GetPlayerHandle(), town) != nullptr;
}

}  // namespace

// The position in the table is the building kind. Kinds 16 to 21 share one icon; 25 and anything
// from 32 up give "", for which FillButtons sets neither picture nor tooltip.
const char* CBuildMenu::IconName(std::uint8_t kind)
{
    static const char* const kIcons[32] = {"Tm2_Baumenu_GebSymb_Getreide",
                                           "Tm2_Baumenu_GebSymb_Fruechte",
                                           "Tm2_Baumenu_GebSymb_Holz",
                                           "Tm2_Baumenu_GebSymb_Lehmziegel",
                                           "Tm2_Baumenu_GebSymb_Mais",
                                           "Tm2_Baumenu_GebSymb_Zucker",
                                           "Tm2_Baumenu_GebSymb_Baumwolle",
                                           "Tm2_Baumenu_GebSymb_Hanf",
                                           "Tm2_Baumenu_GebSymb_Fleisch",
                                           "Tm2_Baumenu_GebSymb_Kleidung",
                                           "Tm2_Baumenu_GebSymb_Seile",
                                           "Tm2_Baumenu_GebSymb_Rumbrennerei",
                                           "Tm2_Baumenu_GebSymb_Kaffee",
                                           "Tm2_Baumenu_GebSymb_Kakao",
                                           "Tm2_Baumenu_GebSymb_Farbstoffe",
                                           "Tm2_Baumenu_GebSymb_Tabak",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Wohngebaeude",
                                           "Tm2_Baumenu_GebSymb_Lagerhaus",
                                           "Tm2_Baumenu_GebSymb_Schule",
                                           "Tm2_Baumenu_GebSymb_Spital",
                                           "",
                                           "Tm2_Baumenu_GebSymb_Verteidigungstuerme",
                                           "Tm2_Baumenu_GebSymb_Kneipe",
                                           "Tm2_Baumenu_GebSymb_Werft",
                                           "Tm2_Baumenu_GebSymb_Kirche",
                                           "Tm2_Baumenu_GebSymb_Plaetze",
                                           "Tm2_Baumenu_GebSymb_Baeume"};
    return kind < 32 ? kIcons[kind] : "";
}

// Kinds 0 to 15 get a numbered key, so 7 gives "IDTM_GEBAEUDE_BETRIEB_07"; 16 to 21 share the
// first name of the table; 22 to 31 are looked up at kind - 16, so 24 takes index 8, the Spital.
// Kind 25 and values above 31 give an empty key.
std::string CBuildMenu::NameKey(std::uint8_t kind)
{
    static const char* const kNames[16] = {"IDTM_GEBAEUDE_WOHNGEBAEUDE",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "IDTM_GEBAEUDE_LAGERHAUS",
                                           "IDTM_GEBAEUDE_SCHULE",
                                           "IDTM_GEBAEUDE_SPITAL",
                                           "",
                                           "IDTM_GEBAEUDE_TURM",
                                           "IDTM_GEBAEUDE_KNEIPE",
                                           "IDTM_GEBAEUDE_WERFT",
                                           "IDTM_GEBAEUDE_KIRCHE",
                                           "IDTM_GEBAEUDE_PLATZ",
                                           "IDTM_GEBAEUDE_BAUM"};
    if (kind < 16)
        return Numbered("IDTM_GEBAEUDE_BETRIEB_%02d", kind);
    if (kind < 22)
        return kNames[0];
    return kind < 32 ? kNames[kind - 16] : std::string();
}

CBuildMenu::CBuildMenu()
{
    // Named with its class because a constructor does not reach overrides in derived classes; it
    // sets the same empty state that Destroy leaves behind.
    CBuildMenu::Reset();
}

CBuildMenu::~CBuildMenu()
{
    m_placed.disconnect();
}

void CBuildMenu::Create(NVelLib::CObject* parent)
{
    NTradeScreens::BuildOrLeaveEmpty(
        "BuildMenu", [&] { CreatePage(parent); }, [this] { Destroy(); });
}

// Loads the page and binds its controls. If the page itself cannot be loaded, the error is logged
// and there is no root, which ShowCategory, UpdateHelpText, OnBuildingClicked and Update test
// before doing anything.
void CBuildMenu::CreatePage(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const std::exception& e) {
        Log(std::string("no page: ") + e.what());
        return;
    }
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    NVelLib::CDrawable* anchor = CreateControl("BMU_Screen_Posider", "CDrawable");
    m_buildingPage = NResolutionLayout::LoadLayoutScreen(kBuildingPage, root);
    m_infoPage = NResolutionLayout::LoadLayoutScreen(kInfoPage, root);
    NVelLib::CPoint at;
    anchor->Pos(at);
    // Both pages lie on the same spot and start hidden; UpdateHelpText and OnBuildingClicked show
    // one and hide the other.
    for (NVelLib::CDrawable* page : {m_buildingPage, m_infoPage}) {
        page->Show(false);
        page->SetPos(at);
    }
    for (int i = 0; i < 5; ++i) {
        CStaticEx* button = CreateControl<CStaticEx>(Numbered("BMU_Gebaeude_%02d", i), "CStaticEx");
        m_buttons[std::size_t(i)] = button;
        // The handler keeps the slot number, not the building kind, since the kind behind a button
        // changes with the category and is read from m_offers on the click.
        button->pressed.connect([this, i] { OnBuildingClicked(i); });
    }
    m_highlight = CreateControl<CStaticEx>("BMU_Hl", "CStaticEx");
    m_highlight->Show(false);
    m_highlight->ToFront();
    // The frame lies on top of the chosen button and would otherwise catch the clicks meant for
    // it.
    m_highlight->clickable = false;
    NVelLib::CPoint first;
    // Keeps the frame's distance from the first button, to be added to any button's position
    // later. With the frame at 18, 96 and the button at 20, 100 the offset is -2, -4, so a button
    // at 80, 100 puts the frame at 78, 96.
    m_highlight->Pos(m_highlightOffset);
    m_buttons[0]->Pos(first);
    m_highlightOffset = NVelLib::CPoint(m_highlightOffset.x - first.x, m_highlightOffset.y - first.y);
    // The order matches the indices in ShowBuildingValues: needed, own, to buy, price.
    static const char* const kParts[4] = {"vorhanden", "Lager", "Stadt", "Kaufpreis"};
    for (int i = 0; i < 4; ++i) {
        m_bricks[std::size_t(i)] =
            CreateControl<NVelLib::CTextBoxEx>(std::string("BMU_Ziegel_") + kParts[i], "CTextBoxEx");
        m_wood[std::size_t(i)] = CreateControl<NVelLib::CTextBoxEx>(std::string("BMU_Holz_") + kParts[i], "CTextBoxEx");
    }
    m_buildCost = CreateControl<NVelLib::CTextBoxEx>("BMU_Baukosten", "CTextBoxEx");
    m_total = CreateControl<NVelLib::CTextBoxEx>("BMU_Gesamt", "CTextBoxEx");
    for (int i = 0; i < 3; ++i)
        m_warnings[std::size_t(i)] = CreateControl<NVelLib::CStatic>(Numbered("BMU_Warn_%02d", i), "CStatic");
    m_caption = CreateControl<NVelLib::CTextBox>("BMU_Caption", "CTextBox");
    m_source = CreateControl<NVelLib::CTextBox>("BMU_Stuff_08", "CTextBox");
}

void CBuildMenu::Destroy()
{
    if (GetRoot() != nullptr)
        Log("closed");
    Reset();
    CBaseControl::Destroy();
}

// The placement is ended first, while the view and overlay callbacks can still undo it; after that
// the control pointers are dropped.
void CBuildMenu::Reset()
{
    EndPlacement();
    m_infoPage = m_buildingPage = nullptr;
    m_buttons = {};
    m_highlight = nullptr;
    m_bricks = {};
    m_wood = {};
    m_buildCost = m_total = nullptr;
    m_warnings = {};
    m_caption = m_source = nullptr;
    m_category = 0;
    m_selected = -1;
    CBaseControl::Reset();
}

// Asking for the category already shown does nothing, so its buttons are not refilled that way.
void CBuildMenu::ShowCategory(std::int32_t category)
{
    if (category == m_category || GetRoot() == nullptr)
        return;
    m_category = category;
    FillButtons();
    // The slots now stand for other buildings, so the old selection and any running placement must
    // end; this call does both.
    UpdateHelpText();
    if (category >= 1 && category <= 3)
        SetBoxText(m_caption, LoadText(kCaptions[category]));
    LogState("category");
}

// Gives each offered building the next free slot and stores its offer under the same index, which
// the click handler relies on. Without a town the buttons stay as they were.
void CBuildMenu::FillButtons()
{
    const CStadt* town = m_town.Resolve();
    if (town == nullptr)
        return;
    for (CStaticEx* b : m_buttons) {
        b->Show(false);
        b->Enable(false);
    }
    const std::uint8_t* kinds = m_category == 1 ? kBuildings : m_category == 3 ? kSpecial : nullptr;
    const int count = m_category == 2 ? 16 : kinds != nullptr ? 5 : 0;
    int placed = 0;
    for (int i = 0; i < count && placed < 5; ++i) {
        const std::uint8_t kind = kinds != nullptr ? kinds[i] : std::uint8_t(i);
        // Only the goods this town can produce are offered. A mask of binary 1001 lets kinds 0 and
        // 3 through, and they take slots 0 and 1.
        if (m_category == 2 && (town->GetProductionMask() & (1u << kind)) == 0)
            continue;
        CBuildCost offer;
        offer.Check(m_town, kind);
        // An offer with this bit is left out altogether and uses up no slot, unlike the greyed
        // ones below.
        if ((offer.result & 0x10) != 0)
            continue;
        CStaticEx* button = m_buttons[std::size_t(placed)];
        m_offers[std::size_t(placed)] = offer;
        if (const std::string icon = IconName(kind); !icon.empty()) {
            button->Animation("scripts\\" + icon + ".anim");
            button->SetTTip("TTGRP_OPTIONAL", LoadText(NameKey(kind)));
        }
        button->Show(true);
        button->Enable(true);
        // Takes back the grey that an earlier category may have left on this button.
        button->SetColour(0xffffffffu);
        if ((offer.result & kGreyed) != 0) {
            button->SetColour(TRANSLUCENT);
            button->Enable(false);
        }
        ++placed;
    }
}

// Returns the page to its unselected state: help page in front, no highlight, no selection, no
// placement. RefreshSelected also uses it when the chosen building stops being available.
void CBuildMenu::UpdateHelpText()
{
    if (GetRoot() == nullptr)
        return;
    ShowIf(m_highlight, false);
    ShowIf(m_infoPage, true);
    ShowIf(m_buildingPage, false);
    SetBoxText(RequireDrawable("BMI_Help", "CTextBoxEx"),
               LoadText(HasOffice(m_town) ? "IDTM_BMU_HELP_TEXT_01" : "IDTM_BMU_HELP_TEXT_00"));
    m_selected = -1;
    EndPlacement();
}

// Selects the slot, swaps the help page for the cost page and tries to start the placement.
void CBuildMenu::OnBuildingClicked(int button)
{
    if (button < 0 || button > 4 || GetRoot() == nullptr)
        return;
    ShowIf(m_highlight, false);
    if (button == m_selected)
        return;
    m_selected = button;
    NVelLib::CPoint at;
    m_buttons[std::size_t(button)]->Pos(at);
    m_highlight->SetPos(at.x + m_highlightOffset.x, at.y + m_highlightOffset.y);
    m_highlight->Show(true);
    m_highlight->ToFront();
    ShowIf(m_infoPage, false);
    ShowIf(m_buildingPage, true);
    ShowBuildingValues();
    // Read before RefreshSelected, which may clear the selection; the event below still has to
    // name the clicked building.
    const std::uint8_t kind = m_offers[std::size_t(button)].type;
    SetBoxText(m_caption, LoadText(NameKey(kind)));
    RefreshSelected(true);
    // Categories 1, 2 and 3 are reported as 14, 15 and 16, any other as 0.
    const std::uint32_t sub = m_category == 1 ? 14 : m_category == 2 ? 15 : m_category == 3 ? 16 : 0;
    NGameMenuEvents::Raise(18, sub, 1, std::int32_t(m_town.GetValue()), kind);
    LogState("chosen");
}

std::uint8_t CBuildMenu::GetSelectedKind() const
{
    return m_selected >= 0 && m_selected < 5 ? m_offers[std::size_t(m_selected)].type : NO_KIND;
}

// Checks the selected offer again and adjusts the placement. `start` is true for a click, which
// starts the placement afresh; from Update it is false, so a running placement is left alone,
// while one that had ended for lack of material starts again once the check passes.
void CBuildMenu::RefreshSelected(bool start)
{
    if (m_selected < 0 || m_selected > 4)
        return;
    CBuildCost& offer = m_offers[std::size_t(m_selected)];
    const std::uint8_t kind = offer.type;
    // The check begins from an empty offer so that no old amounts remain; the kind is saved before
    // and put back after, as the slot must keep its building.
    offer = CBuildCost();
    offer.Check(m_town, kind);
    offer.type = kind;
    // The money alone does not hold the placement back.
    const std::uint8_t refused = std::uint8_t(offer.result & 0x7f);
    if (refused == 0) {
        if (!m_placing || start)
            StartPlacement();
        return;
    }
    // What holds the placement back: the licence, the office, the town's wood or bricks.
    if (start)
        NOrvane::Log().Write(
            4, ("BuildMenu: kind " + std::to_string(kind) + " refused for " + std::to_string(refused) + "\n").c_str());
    // This bit means the building is present or at its limit. Its button turns grey and the help
    // page returns, which also clears the selection.
    if ((refused & 8) != 0) {
        CStaticEx* button = m_buttons[std::size_t(m_selected)];
        button->SetColour(TRANSLUCENT);
        button->Enable(false);
        UpdateHelpText();
    }
    // Does nothing if UpdateHelpText has already ended the placement.
    EndPlacement();
}

// Needs a view, a town and a kind listed in OBJECT_TYPES; if one is missing, nothing happens.
void CBuildMenu::StartPlacement()
{
    CLightningView* v = view ? view() : nullptr;
    const std::uint8_t kind = GetSelectedKind();
    CStadt* town = m_town.Resolve();
    if (v == nullptr || kind >= OBJECT_TYPES.size() || town == nullptr)
        return;
    v->StartBuildPlacement(OBJECT_TYPES[kind], 0, 0);
    // The view has the last word: m_placing records whether it really entered the placing state.
    m_placing = v->IsPlacingBuilding();
    if (!m_placing)
        return;
    if (overlays)
        overlays(false);
    // A restart would otherwise leave the earlier connection in place. The new one renews offer
    // and costs whenever the town's buildings change, and the token keeps a late signal from
    // reaching a menu that is gone.
    m_placed.disconnect();
    const std::weak_ptr<void> alive = AliveToken();
    m_placed = town->buildingsChanged.connect([this, alive] {
        if (!alive.expired())
            Update();
    });
    LogState("placing");
}

// May be called at any time, as it returns at once when nothing is being placed. Otherwise it
// undoes what StartPlacement did: the view's placing mode, the signal connection and the
// switched-off overlays.
void CBuildMenu::EndPlacement()
{
    if (!m_placing)
        return;
    if (CLightningView* v = view ? view() : nullptr)
        v->CancelBuildPlacement();
    m_placed.disconnect();
    if (overlays)
        overlays(true);
    m_placing = false;
}

void CBuildMenu::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || m_selected < 0)
        return;
    RefreshSelected(false);
    // Tested a second time because RefreshSelected can clear the selection by way of
    // UpdateHelpText.
    if (m_selected >= 0)
        ShowBuildingValues();
}

void CBuildMenu::ShowBuildingValues()
{
    if (m_selected < 0)
        return;
    const CBuildCost& o = m_offers[std::size_t(m_selected)];
    SetBoxText(m_source, LoadText(HasOffice(m_town) ? "IDTM_LAGER" : "IDTM_KONVOI"));
    SetBoxText(m_bricks[0], BarrelsOrEmpty(o.bricksNeeded));
    SetBoxText(m_bricks[1], BarrelsOrEmpty(o.bricksOwn));
    SetBoxText(m_bricks[2], BarrelsOrEmpty(o.bricksToBuy));
    SetBoxText(m_bricks[3], GoldOrEmpty(o.bricksPrice));
    SetBoxText(m_wood[0], BarrelsOrEmpty(o.woodNeeded));
    SetBoxText(m_wood[1], BarrelsOrEmpty(o.woodOwn));
    SetBoxText(m_wood[2], BarrelsOrEmpty(o.woodToBuy));
    SetBoxText(m_wood[3], GoldOrEmpty(o.woodPrice));
    SetBoxText(m_buildCost, FormatGoldInText(o.baseCost, true));
    ShowIf(m_warnings[0], (o.result & 0x40) != 0);
    ShowIf(m_warnings[1], (o.result & 0x20) != 0);
    // With either material warning on, no total is given and the money warning stays off.
    const bool shown = (o.result & 0x60) == 0;
    SetBoxText(m_total, shown ? FormatGoldInText(o.GetTotal(), true) : LoadText("IDTM_BMU_EMPTY"));
    const CHaendler* player = GetPlayerHandle().Resolve();
    // A balance equal to the total is enough: a total of 5000 warns at 4999 but not at 5000.
    const bool short_ = shown && player != nullptr && o.GetTotal() > player->GetAccount().GetBalance();
    m_total->Colour(0, short_ ? SHORT_COLOUR : TOTAL_COLOUR);
    ShowIf(m_warnings[2], short_);
}

// Logs the category, the selection and each visible button as slot:kind, + or - for enabled or
// not, then position and size. " 0:22+@100,200,48,48" is slot 0 with kind 22, enabled, at 100, 200
// and 48 pixels square.
void CBuildMenu::LogState(const char* what)
{
    std::string line = std::string(what) + ", category " + std::to_string(m_category) + ", selected " +
                       std::to_string(m_selected) + (m_placing ? ", placing" : "") + ", buttons";
    for (int i = 0; i < 5; ++i) {
        CStaticEx* b = m_buttons[std::size_t(i)];
        if (b == nullptr || !b->IsVisible())
            continue;
        NVelLib::CPoint at;
        b->AbsPos(at);
        int w = 0, h = 0;
        b->Size(w, h);
        line += " " + std::to_string(i) + ":" + std::to_string(m_offers[std::size_t(i)].type) +
                (b->IsEnabled() ? "+" : "-") + "@" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
                std::to_string(w) + "," + std::to_string(h);
    }
    Log(line);
}
