/*
 * Connects the list, buttons and slider of one screen to the simulation calls that move things
 * between a left and a right party. The parties are set as handles, mode is set before Create
 * builds the controls, and SetPage then fills the list for the chosen page. Arrow buttons, the
 * slider and the all button end in Move, which picks the simulation call from page, item and left
 * party and then rereads the amounts for the line. The page number is shared state: the same item
 * number means a good on one page and equipment or sailors on the other. Destroy hands back the
 * cursor and the units choice.
 */
#include "screens/trade/CGoodsTransferScreen.h"

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTransferSlider.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/trade/CTradeWindow.h"
#include "screens/trade/TradeScreenParts.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "Win32Window.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using NTradeScreens::IsShot;
using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;
using NTradeScreens::ShowIf;

namespace {

// The top of a signed 16-bit integer, the type in which Move passes goods and equipment counts on.
constexpr std::int16_t kMaxCount = 32767;

// True for items 0 to 5. The item number alone does not settle it on the goods page, where 0 to 5
// are goods, so callers test the page first.
bool IsEquipment(std::int32_t item)
{
    return item >= 0 && item < CGoodsTransferScreen::ITEM_SAILORS;
}

// Clamps before narrowing, because a bare cast would wrap: 40000 becomes 32767 here instead of
// -25536, and a negative count becomes 0.
std::int16_t Count16(std::int64_t n)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, 0, kMaxCount));
}

// The item's small animation and its hover picture on the cargo page.
struct SCargoPicture {
    // The number AddLine looks for. It is stored in the row because the items jump from 6 to 19,
    // so the row index cannot stand for it.
    std::int32_t item;
    const char* animation;
    const char* hover;
};
constexpr SCargoPicture kCargoPictures[] = {
    {0, "scripts\\Tm2_Ware_Entermesser_klein.anim", "imagesSD\\Tm2_Fracht_Gross_00.aim"},
    {1, "scripts\\Tm2_Ware_Musketen_klein.anim", "imagesSD\\Tm2_Fracht_Gross_01.aim"},
    {2, "scripts\\Tm2_Ware_Kanonenkugeln_klein.anim", "imagesSD\\Tm2_Fracht_Gross_02.aim"},
    {3, "scripts\\Tm2_Ware_Streukugeln_klein.anim", "imagesSD\\Tm2_Fracht_Gross_03.aim"},
    {4, "scripts\\Tm2_Ware_Kettenkugeln_klein.anim", "imagesSD\\Tm2_Fracht_Gross_04.aim"},
    {5, "scripts\\Tm2_Ware_Kanonen_klein.anim", "imagesSD\\Tm2_Fracht_Gross_05.aim"},
    {6, "scripts\\Tm2_Ware_Matrosen_klein.anim", "imagesSD\\Tm2_Fracht_Gross_06.aim"},
    {19, "scripts\\Tm2_Ware_Siedler_klein.anim", "imagesSD\\Tm2_Fracht_Gross_07.aim"},
};

// The cargo page's items in their order.
constexpr std::int32_t kCargoOrder[] = {5, 2, 4, 3, 0, 1, 6, 19};

}  // namespace

// The units group has to outlive each Create and Destroy, so it is made once here; Reset merely
// empties it.
CGoodsTransferScreen::CGoodsTransferScreen()
    : m_left(CObjectHandle(0x2ffff)), m_right(CObjectHandle(0x2ffff)), m_town(CObjectHandle(0x1ffff)),
      m_units(std::make_unique<CExRadioButtonGroup>())
{
    Reset();
}

// Covers a screen deleted while the slider still hides the cursor, without Destroy having run.
CGoodsTransferScreen::~CGoodsTransferScreen()
{
    RestoreCursor();
    m_units.reset();
}

// Overwrites the town handle too. Otherwise a town from an earlier call would become the left
// party as soon as the left convoy no longer resolves.
void CGoodsTransferScreen::SetConvoys(CConvoyHandle left, CConvoyHandle right)
{
    m_left = left;
    m_right = right;
    m_town = CStadtHandle(CObjectHandle(0x1ffff));
}

// The left convoy handle must be replaced as well, since a left convoy that resolves takes
// precedence over the town in LeftTown.
void CGoodsTransferScreen::SetTownAndConvoy(CStadtHandle town, CConvoyHandle right)
{
    m_town = town;
    m_right = right;
    m_left = CConvoyHandle(CObjectHandle(0x2ffff));
}

CKonvoi* CGoodsTransferScreen::LeftKonvoi() const
{
    return m_left.Resolve();
}

CKonvoi* CGoodsTransferScreen::RightKonvoi() const
{
    return m_right.Resolve();
}

// Gives the town only when no left convoy resolves, so at most one of LeftKonvoi and LeftTown is
// non-null and callers can branch on either.
CStadt* CGoodsTransferScreen::LeftTown() const
{
    return LeftKonvoi() == nullptr ? m_town.Resolve() : nullptr;
}

// FillList relies on this check: after it, the right convoy can be dereferenced, and a null left
// convoy means that a town is there.
bool CGoodsTransferScreen::PartiesResolve() const
{
    return RightKonvoi() != nullptr && (LeftKonvoi() != nullptr || LeftTown() != nullptr);
}

// Accepts null and answers false, so callers can pass an unresolved party without a test.
bool CGoodsTransferScreen::IsPlayersConvoy(const CKonvoi* k) const
{
    return k != nullptr && k->GetOwnerTrader() == GetPlayerHandle();
}

// Move asks this at each transfer with a town, not just on opening, because the convoy's Town can
// change while the screen is up.
bool CGoodsTransferScreen::TownMovesAllowed() const
{
    const CStadt* town = LeftTown();
    const CKonvoi* right = RightKonvoi();
    return town != nullptr && right != nullptr && IsPlayersConvoy(right) && right->Town == m_town &&
           (town->GetFlags() & TOWN_PLAYER_TOWN) != 0;
}

// mode must be set before this call, since it decides whether the button for 100 or the all button
// is offered. The list stays empty until SetPage is called.
void CGoodsTransferScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    auto* bar = CreateControl<NVelLib::CSlider>("WTF_Scrollbar", "CSlider");
    auto* area = CreateControl<CScrollObject>("WTF_ScrollDrawable", "CScrollObject");
    AttachScrollbar(area, bar);
    SetListLayout(0, NVelLib::CPoint(0, 0), false, 17, false);
    SetEntryTemplate(NResolutionLayout::LoadLayoutScreen(LINE_SCREEN, GetRoot()));

    // The order of adding fixes the member numbers that SetUnits and OnUnitsButton use: 0 for one
    // unit, 1 for ten, 2 for a hundred. The group is emptied first because the same object serves
    // each Create.
    m_units->RemoveAll();
    for (const char* name : {"WTF_UNITS_1", "WTF_UNITS_10"}) {
        NVelLib::CDrawable* b = CreateControl(name, "CButton");
        m_units->Add(b);
        b->ToFront();
    }
    auto* all = CreateControl<CIconButton>("WTF_UNITS_ALL", "CIconButton");
    NVelLib::CDrawable* hundred = CreateControl("WTF_UNITS_100", "CButton");
    // For loot the button for 100 stays out of the group, which then has two members; SetUnits
    // recognises this by the count.
    if (mode == MODE_LOOT) {
        hundred->Show(false);
        const NVelLib::CPoint offset(10, 5);
        all->SetIcon(0, 86, &offset, true, true);
        all->Show(true);
        all->ToFront();
        all->sig_clicked.connect([this] { OnAllButton(); });
    } else {
        m_units->Add(hundred);
        hundred->Show(true);
        hundred->ToFront();
        all->Show(false);
    }
    m_units->signalSelection.connect([this](int member) { OnUnitsButton(member); });
    std::int32_t units = CTradeWindow::UnitsPerClick();
    // The units choice is shared with the trade window. A choice of 100 has no button here, so it
    // is lowered to 10 and remembered for Destroy to put back.
    if (mode == MODE_LOOT && units == 100) {
        m_unitsWere100 = true;
        units = 10;
    }
    SetUnits(units);

    // The slider from the screen file serves only as a hidden template. The one in use is a copy
    // made with the scroll area as its parent.
    auto* slider = CreateControl<CTransferSlider>("WTF_WerSlider", "CTransferSlider");
    slider->Show(false);
    auto* copy = dynamic_cast<CTransferSlider*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CTransferSlider", "WTF_WertSliderCopy", area, slider));
    // Checked before the copy is set up, as both a failed creation and a wrong type give null
    // here.
    if (copy == nullptr)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", "WTF_WertSliderCopy");
    copy->Create();
    copy->Range(0, 200);
    copy->ConnectHandlers();
    copy->ShowParts(false);
    copy->Show(false);
    copy->leftAmount.connect([this](int a) { OnSliderLeft(a); });
    copy->rightAmount.connect([this](int a) { OnSliderRight(a); });
    copy->releasedValue.connect([this](int a) { OnSliderDrag(a); });
    m_slider = copy;

    m_infoRight = CreateControl<NVelLib::CTextBoxEx>("WTF_AddInfo_Right", "CTextBoxEx");
    m_infoLeft = CreateControl<NVelLib::CTextBoxEx>("WTF_AddInfo_Left", "CTextBoxEx");
    // Boxes 0 and 1 show the right convoy's guns and crew, boxes 2 and 3 the left convoy's;
    // UpdateInfo and ShowShipBoxes rely on this numbering.
    for (int i = 0; i < 4; ++i) {
        m_shipBoxes[i].battleText = CreateControl(Numbered("WTF_mc_txt_%i", i), "CTextBox");
        m_shipBoxes[i].allText = CreateControl(Numbered("WTF_ms_txt_%i", i), "CTextBox");
        m_shipBoxes[i].battleSymbol = CreateControl(Numbered("WTF_mc_%i", i), "CStatic");
        m_shipBoxes[i].allSymbol = CreateControl(Numbered("WTF_ms_%i", i), "CStatic");
    }
}

void CGoodsTransferScreen::RestoreCursor()
{
    m_cursor.Restore();
}

void CGoodsTransferScreen::Destroy()
{
    RestoreCursor();
    // Must come before Reset, which clears the flag. OnUnitsButton also clears it, so a choice the
    // player made on this screen is kept.
    if (m_unitsWere100)
        CTradeWindow::UnitsPerClick() = 100;
    Reset();
    CBaseControl::Destroy();
}

// Brings the object back to its state before Create, but leaves the party handles as they are. The
// control pointers are just dropped, not deleted.
void CGoodsTransferScreen::Reset()
{
    m_page = PAGE_NONE;
    m_infoLeft = m_infoRight = nullptr;
    m_slider = nullptr;
    for (SShipBox& b : m_shipBoxes)
        b = SShipBox{};
    RestoreCursor();
    m_unitsWere100 = false;
    m_selected = -1;
    // The constructor and Destroy both come through here, so the group is tested before it is
    // emptied.
    if (m_units)
        m_units->RemoveAll();
    CScrollListControl::Reset();
    RemoveAllEntries();
    // The token is tested before the pointer is used: if the panel has already gone, the pointer
    // dangles and even IsDestroyed must not be called on it.
    if (m_captainPanel != nullptr && !m_captainPanelAlive.expired() && !m_captainPanel->IsDestroyed())
        m_captainPanel->Destroy();
    m_captainPanel = nullptr;
    m_captainPanelAlive.reset();
    // The mode is lost here, so it has to be set again before the next Create.
    mode = MODE_NONE;
}

// Gives null for an item without a line. Callers pass the result straight to dynamic_cast, which
// turns null into null, and test it afterwards.
NVelLib::CDrawable* CGoodsTransferScreen::LinePart(std::int32_t item, const char* part)
{
    return EntryById(item) != nullptr ? FindEntryControl(item, part) : nullptr;
}

void CGoodsTransferScreen::SetPage(std::int32_t page)
{
    if (GetRoot() == nullptr)
        return;
    // Setting the current page again refreshes the capacity and ship figures but does not rebuild
    // the lines.
    if (page == m_page) {
        UpdateInfo();
        return;
    }
    // The slider belongs to a line that is about to be removed, so it is closed and the selection
    // cleared first.
    CloseSlider();
    RemoveAllEntries();
    // Set before FillList, because FillList, AddLine and LineAmounts read the page to know what an
    // item number means.
    m_page = page;
    FillList();
    const bool cargo = m_page == PAGE_CARGO;
    for (int i = 0; i < 3; ++i)
        CreateControl(Numbered("WTF_x10_%i", i), "CTextBox")->Show(cargo);
    const bool townLeft = LeftKonvoi() == nullptr && LeftTown() != nullptr;
    CreateControl("WTF_Left_Stadt", "CStatic")->Show(townLeft);
    CreateControl("WTF_Left_Konvoi", "CStatic")->Show(!townLeft);
    WriteTitles();
    const CKonvoi* left = LeftKonvoi();
    const CKonvoi* right = RightKonvoi();
    // The panel needs two convoys of the player, each with a captain. In other cases a panel made
    // earlier is hidden rather than destroyed, ready for the next time.
    if (cargo && IsPlayersConvoy(left) && IsPlayersConvoy(right) && left->GetCaptain() != nullptr &&
        right->GetCaptain() != nullptr)
        ShowCaptainPanel();
    else if (m_captainPanel != nullptr && !m_captainPanelAlive.expired())
        m_captainPanel->Show(false);
    ShowShipBoxes(cargo);
    UpdateInfo();
}

// Loot shows a fixed text instead of the left convoy's name. A party that does not resolve gets an
// empty title.
void CGoodsTransferScreen::WriteTitles()
{
    std::u16string left;
    if (mode == MODE_LOOT)
        left = LoadText("IDTM_STF_GEENTERT");
    else if (LeftKonvoi() != nullptr)
        left = FormatConvoyName(m_left);
    else if (LeftTown() != nullptr)
        left = TownNameText(m_town);
    SetBoxText(CreateControl("WTF_Titel_Left", "CTextBox"), left);
    SetBoxText(CreateControl("WTF_Titel_Right", "CTextBox"),
               RightKonvoi() != nullptr ? FormatConvoyName(m_right) : std::u16string());
}

void CGoodsTransferScreen::FillList()
{
    if (!PartiesResolve())
        return;
    const CKonvoi* left = LeftKonvoi();
    const CKonvoi* right = RightKonvoi();
    const CStadt* town = LeftTown();
    // A good is listed if either side holds some when the page is filled. A line whose amounts
    // later fall to zero stays, because Move refreshes lines without removing them.
    if (m_page == PAGE_GOODS) {
        for (std::int32_t g = 0; g < ITEM_SETTLERS; ++g) {
            const auto good = static_cast<std::uint8_t>(g);
            const bool held = (left != nullptr && left->Goods[good] > 0) ||
                              (town != nullptr && town->GetGoods().GetBarrels(good) > 0) || right->Goods[good] > 0;
            if (held)
                AddLine(g);
        }
    } else if (m_page == PAGE_CARGO) {
        // Cargo lines appear even at zero. With a town on the left, sailors and settlers are left
        // out, which gives six lines instead of eight.
        for (std::int32_t item : kCargoOrder)
            if (town == nullptr || (item != ITEM_SAILORS && item != ITEM_SETTLERS))
                AddLine(item);
    }
}

void CGoodsTransferScreen::AddLine(std::int32_t item)
{
    if (EntryById(item) != nullptr)
        return;
    auto* record = new SLine;
    record->item = item;
    // If the list refuses the record, it is still owned here and must be deleted. Otherwise it is
    // left to the list, and the item number serves as the entry's id.
    if (!AddEntry(item, record, true, true)) {
        delete record;
        return;
    }
    auto* left = dynamic_cast<NVelLib::CButton*>(LinePart(item, "WTL_BtnLinks_Tmpl"));
    auto* right = dynamic_cast<NVelLib::CButton*>(LinePart(item, "WTL_BtnRechts_Tmpl"));
    auto* ware = dynamic_cast<CStaticEx*>(LinePart(item, "WTL_WareTmpl"));
    for (NVelLib::CButton* b : {left, right}) {
        if (b == nullptr)
            continue;
        b->Repeat(true);
        b->RepeatRate(200);
        b->RepeatDelay(250);
    }
    // The handlers capture the item number, not the record, so each click looks the line up
    // afresh.
    if (left != nullptr)
        left->sig_clicked.connect([this, item] { OnBtnLeft(item); });
    if (right != nullptr)
        right->sig_clicked.connect([this, item] { OnBtnRight(item); });
    if (ware != nullptr) {
        ware->pressed.connect([this, item] { OnItemPressed(item); });
        ware->entered.connect([this, item] { OnItemEntered(item); });
        if (m_page == PAGE_GOODS) {
            ware->Animation(Numbered("scripts\\Tm2_Waren_Klein_%02d.anim", item));
            ware->SetHoverImage(Numbered("imagesSD\\Tm2_Waren_Gross_%02d.aim", item));
            ware->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FormatGoodName(static_cast<std::uint8_t>(item)));
        } else {
            // An item without a row in the table simply keeps no animation or hover picture.
            for (const SCargoPicture& p : kCargoPictures)
                if (p.item == item) {
                    ware->Animation(p.animation);
                    ware->SetHoverImage(p.hover);
                }
            ware->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, FormatAmmo(static_cast<std::uint8_t>(item)));
        }
    }
    RefreshLine(item);
}

// Both amounts are 0 when a party is missing. OnItemPressed takes the slider's range from here, so
// lines and slider use the same units.
void CGoodsTransferScreen::LineAmounts(std::int32_t item, std::int32_t& leftAmount, std::int32_t& rightAmount) const
{
    leftAmount = rightAmount = 0;
    CKonvoi* left = LeftKonvoi();
    CKonvoi* right = RightKonvoi();
    const CStadt* town = LeftTown();
    if (right == nullptr || (left == nullptr && town == nullptr))
        return;
    // The page is tested first because item 6 is an ordinary good on the goods page and the
    // sailors on the cargo page. Settlers are stored like a good although their line is on the
    // cargo page.
    if (m_page == PAGE_GOODS || item == ITEM_SETTLERS) {
        const auto good = static_cast<std::uint8_t>(item);
        leftAmount = left != nullptr ? left->Goods[good] : town->GetGoods().GetBarrels(good);
        rightAmount = right->Goods[good];
    } else if (item == ITEM_SAILORS) {
        leftAmount = left != nullptr ? left->Crew : 0;
        rightAmount = right->Crew;
    } else if (IsEquipment(item)) {
        const auto kind = static_cast<std::uint8_t>(item);
        leftAmount = left != nullptr ? CConvoyGoods(*left).GetEquipment(kind) : town->GetGoods().GetWeapAmmo(kind);
        rightAmount = CConvoyGoods(*right).GetEquipment(kind);
        // Shot is counted singly but shown in tens, rounded down: 57 pieces show as 5. Move
        // multiplies by ten again.
        if (IsShot(item)) {
            leftAmount /= 10;
            rightAmount /= 10;
        }
    }
}

// Rereads the amounts from the simulation, then updates the capacity texts too, since a move can
// change the load as well as the line.
void CGoodsTransferScreen::RefreshLine(std::int32_t item)
{
    if (!PartiesResolve() || EntryById(item) == nullptr)
        return;
    std::int32_t l = 0, r = 0;
    LineAmounts(item, l, r);
    SetBoxText(LinePart(item, "WTL_MengenFeld_Links_Tmpl"), FormatNumber(l, true));
    SetBoxText(LinePart(item, "WTL_MengenFeld_Rechts_Tmpl"), FormatNumber(r, true));
    UpdateInfo();
}

void CGoodsTransferScreen::FillEntry(CScrollListEntry* entry)
{
    if (entry != nullptr)
        RefreshLine(entry->id);
}

void CGoodsTransferScreen::UpdateInfo()
{
    // Index 0 is the left party and 1 the right, the reverse of the ship boxes, where the right
    // convoy comes first.
    const CKonvoi* boxes[2] = {LeftKonvoi(), RightKonvoi()};
    NVelLib::CTextBoxEx* texts[2] = {m_infoLeft, m_infoRight};
    for (int s = 0; s < 2; ++s) {
        // The text pointers are null before Create and after Reset.
        if (texts[s] == nullptr)
            continue;
        texts[s]->Show(boxes[s] != nullptr);
        if (boxes[s] != nullptr)
            SetBoxText(texts[s], FillText("IDTM_WTF_CAPA", {NumberGroupedText(boxes[s]->Load),
                                                            NumberGroupedText(boxes[s]->Capacity), InTextSymbol(0)}));
    }
    if (m_page != PAGE_CARGO)
        return;
    const auto fill = [this](int box, std::int32_t battle, std::int32_t all) {
        SetBoxText(m_shipBoxes[box].battleText, NumberGroupedText(battle));
        SetBoxText(m_shipBoxes[box].allText, NumberGroupedText(all));
    };
    if (const CKonvoi* right = boxes[1]) {
        fill(0, right->BattleGunPlaces, right->GunPlaces);
        fill(1, right->BattleCrew, right->MaxCrew);
    }
    if (const CKonvoi* left = boxes[0]) {
        fill(2, left->BattleGunPlaces, left->GunPlaces);
        fill(3, left->BattleCrew, left->MaxCrew);
    }
}

void CGoodsTransferScreen::ShowShipBoxes(bool cargoPage)
{
    const CKonvoi* left = LeftKonvoi();
    const bool townLeft = left == nullptr;
    for (int i = 0; i < 4; ++i) {
        bool show = cargoPage && (i < 2 ? RightKonvoi() != nullptr : left != nullptr);
        // The crew boxes go with the sailors' line, which a town on the left does not have.
        if ((i == 1 || i == 3) && townLeft)
            show = false;
        // The left convoy's figures are shown only if it is the player's. So a town on the left
        // leaves box 0, another owner's convoy boxes 0 and 1, and two convoys of the player all
        // four.
        if (i >= 2 && !IsPlayersConvoy(left))
            show = false;
        for (NVelLib::CDrawable* d :
             {m_shipBoxes[i].battleText, m_shipBoxes[i].allText, m_shipBoxes[i].battleSymbol, m_shipBoxes[i].allSymbol})
            ShowIf(d, show);
    }
}

// Stores the shared units choice and selects the matching button. With just two buttons in the
// group, 100 falls back to 10.
void CGoodsTransferScreen::SetUnits(std::int32_t n)
{
    std::int32_t stored = 100;
    int member = 2;
    if (n == 1) {
        stored = 1;
        member = 0;
    } else if (n == 10) {
        stored = 10;
        member = 1;
    } else if (n == 100 && m_units->Count() < 3) {
        stored = 10;
        member = 1;
    }
    CTradeWindow::UnitsPerClick() = stored;
    if (member < m_units->Count())
        m_units->Select(member);
}

void CGoodsTransferScreen::OnUnitsButton(int member)
{
    // The player has now chosen for himself, so Destroy must not put the earlier 100 back.
    m_unitsWere100 = false;
    CTradeWindow::UnitsPerClick() = member == 1 ? 10 : member == 2 ? 100 : 1;
}

void CGoodsTransferScreen::CheckConvoysTogether()
{
    if (mode != MODE_TRANSFER || GetRoot() == nullptr)
        return;
    const CKonvoi* right = RightKonvoi();
    // Looks at which handles were set, not at what resolves. A left convoy that has vanished thus
    // goes on to the check below and closes the screen, instead of being taken for a town trade.
    if (!m_town.IsEmpty() && m_left.IsEmpty()) {
        // The store of a town: the convoy must still lie there.
        if (right == nullptr || m_town.Resolve() == nullptr || !(right->Town == m_town))
            RequestClose();
        return;
    }
    const CKonvoi* left = LeftKonvoi();
    // Both towns must resolve as well as match, because two equal handles that name no town would
    // pass the comparison alone.
    if (left == nullptr || right == nullptr || left->Town.Resolve() == nullptr || right->Town.Resolve() == nullptr ||
        !(left->Town == right->Town))
        RequestClose();
}

// Side 0 passes both tests below, while 1 and 2 each shut out the other party. Missing parties
// count as holding nothing, and settlers are not looked at.
bool CGoodsTransferScreen::HasGoods(int side) const
{
    const CKonvoi* left = LeftKonvoi();
    const CStadt* town = LeftTown();
    const CKonvoi* right = RightKonvoi();
    for (std::uint8_t g = 0; g < ITEM_SETTLERS; ++g) {
        const bool leftHolds =
            (left != nullptr && left->Goods[g] > 0) || (town != nullptr && town->GetGoods().GetBarrels(g) > 0);
        const bool rightHolds = right != nullptr && right->Goods[g] > 0;
        if ((side != 2 && leftHolds) || (side != 1 && rightHolds))
            return true;
    }
    return false;
}

void CGoodsTransferScreen::MoveRight(std::int32_t item, std::int32_t n)
{
    Move(item, n, true);
}

void CGoodsTransferScreen::MoveLeft(std::int32_t item, std::int32_t n)
{
    Move(item, n, false);
}

// The one place where things change hands. A count of zero or less, a missing right convoy or a
// town trade that is not allowed leaves everything as it is.
void CGoodsTransferScreen::Move(std::int32_t item, std::int32_t n, bool toRight)
{
    CKonvoi* right = RightKonvoi();
    CKonvoi* left = LeftKonvoi();
    if (right == nullptr || n <= 0 || (left == nullptr && !TownMovesAllowed()))
        return;
    // Between two convoys the one side gives to the other; with a town the convoy takes or gives.
    CKonvoi* from = toRight ? left : right;
    // With a town, one of from and to is null, so they may be dereferenced only where left is
    // known to be non-null.
    CKonvoi* to = toRight ? right : left;
    CConvoyGoods convoy(*right);
    if (m_page == PAGE_GOODS || item == ITEM_SETTLERS) {
        const auto good = static_cast<std::uint8_t>(item);
        if (left != nullptr)
            CConvoyGoods(*from).TransferGoods(*to, good, Count16(n));
        else if (toRight)
            convoy.TakeFromTown(m_town, good, Count16(n));
        else
            convoy.GiveToTown(m_town, good, Count16(n));
    } else if (item == ITEM_SAILORS) {
        // A town has no sailors to give or take, so without a left convoy nothing happens.
        if (left != nullptr)
            from->TransferCrew(*to, n);
    } else if (IsEquipment(item)) {
        const auto kind = static_cast<std::uint8_t>(item);
        // Turns tens of shot into pieces, multiplied in 64 bits and then clamped: 5 clicks give 50
        // pieces, and 32767 would give 327670, cut to 32767.
        const std::int16_t count = Count16(IsShot(item) ? 10 * std::int64_t(n) : n);
        if (left != nullptr)
            CConvoyGoods(*from).TransferArms(*to, kind, count);
        else if (toRight)
            convoy.TakeEquipmentFromTown(m_town, kind, count);
        else
            convoy.GiveEquipmentToTown(m_town, kind, count);
    }
    RefreshLine(item);
}

void CGoodsTransferScreen::OnBtnLeft(std::int32_t item)
{
    MoveLeft(item, CTradeWindow::UnitsPerClick());
}

void CGoodsTransferScreen::OnBtnRight(std::int32_t item)
{
    MoveRight(item, CTradeWindow::UnitsPerClick());
}

void CGoodsTransferScreen::OnAllButton()
{
    // On the cargo page 3276 is the largest count whose tenfold, 32760, still fits 16 bits; 3277
    // would be clamped to 32767, which is no whole number of tens.
    const std::int32_t n = m_page == PAGE_CARGO ? 3276 : 32767;
    // The ids are copied first, so the loop does not walk the list's own entries while the moves
    // refresh its lines.
    std::vector<std::int32_t> items;
    for (const CScrollListEntry* e : Entries())
        items.push_back(e->id);
    for (std::int32_t item : items)
        MoveRight(item, n);
    const CKonvoi* right = m_right.Resolve();
    // The first line's item, where its tool tip is asked for.
    const std::string first = items.empty() ? std::string()
                                            : ", the first item " + std::to_string(items.front()) + " at " +
                                                  ScreenRectText(LinePart(items.front(), "WTL_WareTmpl"));
    NOrvane::Log().Write(4,
                         ("GoodsTransfer: everything moved right, " + std::to_string(items.size()) +
                          " lines, the right convoy's load " + std::to_string(right ? right->Load : 0) + first + "\n")
                             .c_str());
}

void CGoodsTransferScreen::OnItemPressed(std::int32_t item)
{
    auto* ware = dynamic_cast<CStaticEx*>(LinePart(item, "WTL_WareTmpl"));
    if (m_slider == nullptr || ware == nullptr)
        return;
    // Stays modal until CloseSlider releases it, so each way of ending the drag has to go through
    // there.
    SetModal(true);
    m_selected = item;
    m_slider->Show(true);
    // The order matters: each call puts its part above the previous one, so the drag button ends
    // on top.
    m_slider->ToFront();
    if (m_slider->Background() != nullptr)
        m_slider->Background()->ToFront();
    if (m_slider->DragButton() != nullptr)
        m_slider->DragButton()->ToFront();
    NVelLib::CPoint at;
    ware->AbsPos(at);
    int wareW = 0, wareH = 0, sliderW = 0, sliderH = 0;
    ware->Size(wareW, wareH);
    m_slider->Size(sliderW, sliderH);
    // Centres the slider on the item's picture, one pixel to the right. A picture at x 100, 40
    // wide, with a slider 200 wide gives 100 + 20 - 100 + 1 = 21.
    m_slider->SetAbsPos(at.x + wareW / 2 - sliderW / 2 + 1, at.y + 6);
    std::int32_t l = 0, r = 0;
    LineAmounts(item, l, r);
    // Sailors move only between two convoys, so with a town the slider gets an empty range
    // although the right convoy has a crew.
    if (item == ITEM_SAILORS && (LeftKonvoi() == nullptr || RightKonvoi() == nullptr))
        l = r = 0;
    m_slider->knobAmount = 0;
    // The amounts go in crosswise: a move to the left is limited by what the right party holds,
    // and a move to the right by what the left party holds.
    m_slider->SetRange(static_cast<std::uint32_t>(std::max(r, 0)), static_cast<std::uint32_t>(std::max(l, 0)));
    // The press that opened the slider carries on as the drag, so no second click on the knob is
    // needed.
    m_slider->StartDrag();
    m_cursor.Hide();
    ware->ClearHover();
}

void CGoodsTransferScreen::OnSliderDrag(int amount)
{
    if (m_selected < 0 || m_slider == nullptr || !m_slider->IsVisible())
        return;
    const auto leftMax = static_cast<std::int32_t>(m_slider->LeftMax());
    const auto rightMax = static_cast<std::int32_t>(m_slider->RightMax());
    // A negative amount means leftwards. Amounts below the maximum are rounded, but the maximum
    // itself is left exact, so an odd remainder such as 47 of 47 can be moved whole.
    if (amount < 0 && -amount < leftMax)
        amount = RoundTransferAmount(amount, leftMax);
    else if (amount > 0 && amount < rightMax)
        amount = RoundTransferAmount(amount, rightMax);
    m_slider->knobAmount = std::abs(amount);
    m_slider->UpdateLabels();
}

void CGoodsTransferScreen::OnSliderLeft(int amount)
{
    OnSliderReleased(amount, false);
}

void CGoodsTransferScreen::OnSliderRight(int amount)
{
    OnSliderReleased(amount, true);
}

// Releasing at zero moves nothing and just closes the slider. A release without a selected item or
// a visible slider is ignored.
void CGoodsTransferScreen::OnSliderReleased(int amount, bool toRight)
{
    if (m_selected < 0 || m_slider == nullptr || !m_slider->IsVisible())
        return;
    // Taken before the move, because the move may end with this screen being deleted; members may
    // be touched afterwards only if the token is still alive.
    const std::weak_ptr<void> alive = AliveToken();
    if (amount != 0) {
        const auto maximum = static_cast<std::int32_t>(toRight ? m_slider->RightMax() : m_slider->LeftMax());
        // Rounded by the same rule as during the drag, so the amount moved is the one the knob
        // showed.
        if (std::abs(amount) < maximum)
            amount = RoundTransferAmount(amount, maximum);
        if (toRight)
            MoveRight(m_selected, std::abs(amount));
        else
            MoveLeft(m_selected, std::abs(amount));
        if (alive.expired())
            return;
        // The screen can outlive its slider, since Reset clears the pointer, so it is tested again
        // after the move.
        if (m_slider != nullptr)
            m_slider->knobAmount = std::abs(amount);
    }
    CloseSlider();
}

// SetPage calls this too, whether or not a slider is open, so it has to work without a selection.
// The modal state is released only while the screen has a root.
void CGoodsTransferScreen::CloseSlider()
{
    m_selected = -1;
    ShowIf(m_slider, false);
    if (GetRoot() != nullptr)
        SetModal(false);
    RestoreCursor();
}

void CGoodsTransferScreen::OnItemEntered(std::int32_t item)
{
    auto* ware = dynamic_cast<CStaticEx*>(LinePart(item, "WTL_WareTmpl"));
    CScrollListEntry* entry = EntryById(item);
    CScrollObject* area = ScrollArea();
    if (ware == nullptr || entry == nullptr || entry->drawable == nullptr || area == nullptr)
        return;
    NVelLib::CPoint line, box;
    entry->drawable->AbsPos(line);
    area->AbsPos(box);
    int lineW = 0, lineH = 0, boxW = 0, boxH = 0;
    entry->drawable->Size(lineW, lineH);
    area->Size(boxW, boxH);
    const int y = line.y - box.y;
    if (y >= -6 && y < boxH + 7 - lineH) {
        entry->drawable->ToFront();
    } else {
        ware->ClearHover();
    }
}

void CGoodsTransferScreen::ShowCaptainPanel()
{
    // The panel is loaded once and reused on later page changes. The token shows whether it still
    // exists, as the pointer alone cannot.
    if (m_captainPanel == nullptr || m_captainPanelAlive.expired()) {
        m_captainPanel = NResolutionLayout::LoadLayoutScreen(CAPTAIN_SCREEN, GetRoot());
        m_captainPanelAlive = m_captainPanel->AliveToken();
        // A placeholder in the screen file that supplies the panel's position and is then hidden.
        NVelLib::CDrawable* place = CreateControl("WTF_KapiPosider", "CDrawable");
        NVelLib::CPoint at;
        place->Pos(at);
        m_captainPanel->SetPos(at.x, at.y);
        place->Show(false);
    }
    m_captainPanel->Show(true);
    m_captainPanel->ToFront();
    UpdateCaptains();
    auto* exchange = CreateControl<CIconButton>("WTL_Kapi_Tausch", "CIconButton");
    // A convoy on an active automatic route takes only an experienced captain.
    const CKonvoi* left = LeftKonvoi();
    const CKonvoi* right = RightKonvoi();
    const auto fits = [](const CKonvoi* receiver, const CKonvoi* giver) {
        const CCaptain* c = giver != nullptr ? giver->GetCaptain() : nullptr;
        return receiver == nullptr || !receiver->HasActiveAutoTrade() || (c != nullptr && c->IsExperienced());
    };
    // An exchange gives each convoy the other's captain, so both directions must fit; one
    // unsuitable captain blocks the button.
    exchange->Enable(fits(left, right) && fits(right, left));
    const NVelLib::CPoint offset(10, 6);
    exchange->SetIcon(0, 28, &offset, true, true);
    // This method runs each time the cargo page is shown, on the same button. Without clearing,
    // handlers would pile up and one click would run the exchange several times.
    exchange->sig_clicked.clear();
    exchange->sig_clicked.connect([this] { OnExchangeCaptains(); });
    exchange->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_CAPTAIN_EXCHANGE"));
}

void CGoodsTransferScreen::UpdateCaptains()
{
    const CKonvoi* left = LeftKonvoi();
    const CKonvoi* right = RightKonvoi();
    const CCaptain* lc = left != nullptr ? left->GetCaptain() : nullptr;
    const CCaptain* rc = right != nullptr ? right->GetCaptain() : nullptr;
    // Both captains are needed; if either is missing, the texts stay as they were.
    if (lc == nullptr || rc == nullptr)
        return;
    const auto line = [](const CCaptain& c) {
        return InTextSymbol(static_cast<std::uint32_t>(CaptainRankSymbol(c.Navigation, c.Barter, c.Combat))) +
               u"<n:16>" + FormatCaptainName(c.GetHandle(), false);
    };
    SetBoxText(CreateControl("WTL_Kapi_Rechts", "CTextBoxEx"), line(*rc));
    SetBoxText(CreateControl("WTL_Kapi_Links", "CTextBoxEx"), line(*lc));
    WriteTitles();
}

void CGoodsTransferScreen::OnExchangeCaptains()
{
    CKonvoi* left = LeftKonvoi();
    CKonvoi* right = RightKonvoi();
    // The convoys are resolved again at the click, since either may have gone after the button was
    // set up.
    if (left == nullptr || right == nullptr)
        return;
    left->TransferCaptain(*right);
    UpdateCaptains();
}
