/*
 * Runs a town's shipyard page, where ships are bought, sold and repaired and convoys are renamed
 * and repaired. Update is the hub: it rebuilds the lists of handles from the simulation, brings
 * the selection back into range, fills the value boxes and sets the step buttons. m_selected is
 * only an index, so which list it points into depends on m_mode and, when repairing, on
 * m_repairPart. A new selection stores the ship type in m_pendingType, and the picture takes it
 * over once it has faded out. After a purchase or a repair order a text page covers the values,
 * and Update does nothing until a step or a mode change closes it.
 */
#include "screens/trade/CShipyardScreen.h"

#include "Simulation/Bookings.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CWerftSchiff.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/CShipTrade.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cwctype>
#include <exception>
#include <string>

namespace {

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;
using NTradeScreens::ShowIf;

// CreatePage loads these by position into the buy, rename, repair and text page pointers, so the
// order here and the assignments there have to change together.
constexpr const char* kSubScreens[4] = {"WERFT_KAUFEN_INFO_800x600.screen", "WERFT_RENAME_INFO_800x600.screen",
                                        "WERFT_REPAIR_INFO_800x600.screen", "WERFT_TEXT_INFO_800x600.screen"};
// SetMode indexes this table with the mode number itself, so the entries must stand in the order
// of the MODE_ values.
constexpr const char* kActionKeys[4] = {"IDTM_WFT_KAUFEN", "IDTM_WFT_VERKAUFEN", "IDTM_WFT_UMBENENNEN",
                                        "IDTM_WFT_REPARIEREN"};
// The flag on the ship's picture in every case but one: when buying in a town that is not the
// player's, the town's nation is used instead.
constexpr std::uint8_t kPlayerFlag = 5;

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("Shipyard: " + line + "\n").c_str());
}

// Leading and trailing spaces off (the space character only).
std::u16string Trimmed(const std::u16string& text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    // Text of spaces alone, or no text, ends here; substr with npos as its start would throw.
    // Otherwise "  Rose " gives first 2 and last 5, so 5 - 2 + 1 = 4 characters are kept: "Rose".
    if (first == std::u16string::npos)
        return std::u16string();
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Works on one UTF-16 unit at a time, so the length stays the same. Which letters beyond ASCII are
// lowered depends on the C locale in force. The result serves only to compare names in NameIsFree
// and is not stored or shown.
std::u16string Lowered(std::u16string text)
{
    for (char16_t& c : text)
        c = char16_t(std::towlower(wint_t(c)));
    return text;
}

std::u16string ConvoyName(CConvoyHandle convoy)
{
    std::u16string name;
    g_Names.FormatConvoyName(convoy, name);
    return name;
}

// The convoy's daily costs: the captain's wage, the crew's pay and its ships' upkeep.
std::int32_t DailyCosts(const CKonvoi& convoy)
{
    const CCaptain* captain = convoy.GetCaptain();
    // A convoy without a captain counts a wage of 0; the other two parts are added all the same.
    return std::int32_t(captain ? captain->GetWage() : 0) + std::int32_t(convoy.GetCrewPay()) +
           std::int32_t(convoy.ShipValue);
}

// The cast cuts the fraction off: 199 of 200 points is 99.5 and shows as 99, so a slightly damaged
// ship does not read as whole. A maximum of 0 gives 0 instead of a division by zero.
std::int32_t HullPercent(const CSchiff& ship)
{
    return ship.GetMaxHull() > 0 ? std::int32_t(double(ship.GetHull()) * 100.0 / double(ship.GetMaxHull())) : 0;
}

bool IsPlayerTown(const CStadt& town)
{
    return (town.GetFlags() & TOWN_PLAYER_TOWN) != 0;
}

}  // namespace

CShipyardScreen::CShipyardScreen()
{
    // Puts the pointers to null and the selection to its start values, which the null checks in
    // the other methods rely on before Create has run.
    CShipyardScreen::Reset();
}

CShipyardScreen::~CShipyardScreen()
{
    // The hot keys are off while the rename box has the focus. Should the screen go away in that
    // state, they would stay off for the rest of the game without this.
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
}

void CShipyardScreen::Create(NVelLib::CObject* parent)
{
    // Destroy tests the root and the rename box before using them, so it can be handed over as the
    // counterpart of a build that may stop half way.
    NTradeScreens::BuildOrLeaveEmpty(
        "ShipyardScreen", [&] { CreatePage(parent); }, [this] { Destroy(); });
}

void CShipyardScreen::CreatePage(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const std::exception& e) {
        // A layout that cannot be loaded is logged and leaves the page unbuilt; SetMode and Update
        // both give up when there is no root.
        Log(std::string("no page: ") + e.what());
        return;
    }
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    // This control only supplies a position: the four sub pages are loaded from their own layouts
    // and are all moved to it below, one on top of the other. They start hidden, and later at most
    // one is meant to show.
    NVelLib::CDrawable* anchor = CreateControl("WFT_Posider", "CDrawable");
    NVelLib::CDrawable* pages[4] = {};
    for (int i = 0; i < 4; ++i)
        pages[i] = NResolutionLayout::LoadLayoutScreen(kSubScreens[i], root);
    m_buyPage = pages[0];
    m_renamePage = pages[1];
    m_repairPage = pages[2];
    m_textPage = pages[3];
    m_conditionShield = CreateControl<NVelLib::CStatic>("WKI_HerzSchild", "CStatic");
    m_condition = CreateControl<NVelLib::CStatic>("WKI_Herz", "CStatic");
    NVelLib::CPoint at;
    anchor->Pos(at);
    for (NVelLib::CDrawable* page : pages) {
        page->Show(false);
        page->SetPos(at);
    }
    for (int i = 0; i < 2; ++i)
        m_draught[std::size_t(i)] = CreateControl<NVelLib::CStatic>(Numbered("WKI_Tiefgang_%02d", i), "CStatic");
    m_draught[0]->Show(true);
    m_draught[1]->Show(false);
    m_picture = CreateControl<CWerftSchiff>("WFT_SchiffTyp", "CWerftSchiff");
    m_previous = CreateControl<CIconButton>("WFT_Dec", "CIconButton");
    m_next = CreateControl<CIconButton>("WFT_Inc", "CIconButton");
    const NVelLib::CPoint previousOffset(4, 6), nextOffset(5, 6);
    m_previous->SetIcon(0, 30, &previousOffset, false, false);
    m_next->SetIcon(0, 29, &nextOffset, false, false);
    for (int i = 0; i < 4; ++i) {
        m_masts[std::size_t(i)] = CreateControl<NVelLib::CStatic>(Numbered("WKI_Mast_%02d", i), "CStatic");
        // Only the last mast picture starts visible; ShowBuyValues picks the right one as soon as
        // a ship is selected.
        m_masts[std::size_t(i)]->Show(i == 3);
    }
    for (std::size_t i = 0; i < m_buyValues.size(); ++i)
        m_buyValues[i] = CreateControl<NVelLib::CTextBox>(Numbered("WKI_Txt_%02d", int(i)), "CTextBox");
    for (std::size_t i = 0; i < m_renameValues.size(); ++i)
        m_renameValues[i] = CreateControl<NVelLib::CTextBox>(Numbered("WKR_Txt_%02d", int(i)), "CTextBox");
    for (std::size_t i = 0; i < m_repairValues.size(); ++i)
        m_repairValues[i] = CreateControl<NVelLib::CTextBox>(Numbered("WRP_Txt_%02d", int(i)), "CTextBox");
    m_action = CreateControl<NVelLib::CButton>("WFT_ActionBtn", "CButton");
    m_name = CreateControl<NVelLib::CTextBox>("WFT_SchiffName", "CTextBox");
    m_nameBackground = CreateControl<NVelLib::CStatic>("WFT_NameBg", "CStatic");
    m_renameBox = CreateControl<NVelLib::CEditBox>("WKR_RenameEdit", "CEditBox");
    m_renameBox->MaxLengthPx(160);
    m_messageBackground = CreateControl<NVelLib::CStatic>("WFT_Msg_Bg", "CStatic");
    m_message = CreateControl<NVelLib::CTextBoxEx>("WFT_Msg", "CTextBoxEx");

    // The signal tells whether the picture is visible after the fade. Zero means it has just faded
    // out, the moment at which OnPictureFaded can change the ship type unseen.
    m_picture->FadeEnded.connect([this](int shown) { OnPictureFaded(shown != 0); });
    m_previous->sig_clicked.connect([this] { OnPrevious(); });
    m_next->sig_clicked.connect([this] { OnNext(); });
    m_action->sig_clicked.connect([this] { OnAction(); });
    // Ending the edit renames just as the action button does; both ways lead to Rename.
    m_renameBox->sig_edit_ended.connect([this] { OnRenameEnded(); });
    m_renameBox->sig_text_changed.connect([this] { OnRenameChanged(); });
    NVelLib::CEditBox* box = m_renameBox;
    // Escape only gives up the focus. The focus event then passes through EventFilter, which
    // releases the view input and the hot keys again.
    m_renameBox->sig_escape.connect([box] { box->KillFocus(); });
    // With no mode set yet this hides the message and all the pages, and leaves the buttons and
    // the name visible for the first SetMode.
    ShowMessage(false, nullptr);
    m_renameBox->InstallEventFilter(this);
}

void CShipyardScreen::Destroy()
{
    if (GetRoot() != nullptr)
        Log("closed");
    // Runs whether or not the box has the focus: once the filter is off, no focus event would
    // reach this screen to lift the block.
    if (CGameScreen* screen = GetGameScreen())
        screen->UnblockViewInput(BLOCKER);
    // Has to come before Reset, which clears the pointer to the box.
    if (m_renameBox != nullptr && GetRoot() != nullptr)
        m_renameBox->RemoveEventFilter(this);
    Reset();
    CBaseControl::Destroy();
}

void CShipyardScreen::Reset()
{
    m_mode = MODE_NONE;
    m_repairPart = -1;
    // -2 means that nothing has been chosen since the mode was set, -1 that there is nothing to
    // choose, and 0 or more is an index into the current list. The refresh methods tell -2 from -1
    // to pick the first entry shown.
    m_selected = -2;
    // 255 stands for no ship type: no change of picture is waiting.
    m_pendingType = 255;
    m_buyPage = m_renamePage = m_repairPage = m_textPage = nullptr;
    m_picture = nullptr;
    m_previous = m_next = nullptr;
    m_draught = {};
    m_masts = {};
    m_action = nullptr;
    m_name = nullptr;
    m_nameBackground = nullptr;
    m_renameBox = nullptr;
    m_condition = m_conditionShield = nullptr;
    m_buyValues = {};
    m_renameValues = {};
    m_repairValues = {};
    m_messageBackground = nullptr;
    m_message = nullptr;
    m_textPageShown = false;
    // Reset also serves as the way out when the box still had the focus, so the hot keys come back
    // on here too. The town is left as it is.
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    CBaseControl::Reset();
}

// While the rename box has the focus, the game view is blocked and the hot keys are off, so typed
// letters do not work as commands; losing the focus undoes both. Every path returns false, so the
// box still gets its own events.
bool CShipyardScreen::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || event == nullptr || target != m_renameBox)
        return false;
    CGameScreen* screen = GetGameScreen();
    if (event->Type() == NVelLib::CEvent::EV_SETFOCUS) {
        if (screen != nullptr)
            screen->BlockViewInput(BLOCKER);
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(false);
    } else if (event->Type() == NVelLib::CEvent::EV_KILLFOCUS) {
        if (screen != nullptr)
            screen->UnblockViewInput(BLOCKER);
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(true);
    }
    return false;
}

// ---- lists ---------------------------------------------------------------------------------

bool CShipyardScreen::ConvoyPart() const
{
    // Tells which list m_selected counts in: the convoys if true, else the ships. Buying and
    // selling use ships, and so does repairing with part 1 or with the part still undecided at -1.
    return m_mode == MODE_RENAME || (m_mode == MODE_REPAIR && m_repairPart == 0);
}

std::size_t CShipyardScreen::CurrentCount() const
{
    // Stepping in repair mode runs through both lists as one ring, so their sizes are added: one
    // convoy and one ship make 2, and the step buttons are enabled although either list alone has
    // a single entry.
    if (m_mode == MODE_REPAIR)
        return m_convoys.size() + m_ships.size();
    return ConvoyPart() ? m_convoys.size() : m_ships.size();
}

void CShipyardScreen::RebuildShipList()
{
    // Cleared before the town is looked up, so without a town the list is empty and not stale.
    m_ships.clear();
    CStadt* town = m_town.Resolve();
    if (town == nullptr)
        return;
    if (m_mode == MODE_BUY) {
        for (CObjectHandle h : town->GetPlaceLists().ShipsForSale) {
            const CSchiff* ship = CSchiffHandle(h).Resolve();
            // The yard offers whole ships only; a damaged one is passed over.
            if (ship == nullptr || ship->GetHull() < ship->GetMaxHull())
                continue;
            // The buy list has one entry for each ship type, the first whole ship found standing
            // for the rest. Offers of types 3, 3 and 5 give two entries, and buying type 3 takes
            // the first of the two.
            const bool listed = std::any_of(m_ships.begin(), m_ships.end(), [&](CSchiffHandle s) {
                const CSchiff* other = s.Resolve();
                return other != nullptr && other->GetShipType() == ship->GetShipType();
            });
            if (!listed)
                m_ships.push_back(CSchiffHandle(h));
        }
    } else {
        const CHaendlerHandle player = GetPlayerHandle();
        for (CObjectHandle h : town->GetPlaceLists().HarbourShips) {
            const CSchiff* ship = CSchiffHandle(h).Resolve();
            // The harbour list can hold ships of other owners. Without a player no ship qualifies,
            // which the empty handle is tested for before the owners are compared.
            if (ship == nullptr || player.IsEmpty() || !(ship->GetOwner() == player))
                continue;
            if (m_mode == MODE_REPAIR) {
                std::uint32_t cost = 0, ticks = 0, days = 0;
                CConvoyRepair::CalcShipRepairCost(*ship, cost, ticks, days);
                // Zero ticks mean that there is nothing to mend, so the ship does not belong in
                // the repair list.
                if (ticks == 0)
                    continue;
            } else if (ship->GetState() == SHIPSTATE_TOWNREP) {
                // Reached when selling: a ship lying in the yard for repairs is not offered for
                // sale.
                continue;
            }
            m_ships.push_back(CSchiffHandle(h));
        }
    }
    // Sorted by ship type, which is the order the step buttons follow. A handle that no longer
    // resolves counts as 255 and goes to the end.
    std::sort(m_ships.begin(), m_ships.end(), [](CSchiffHandle a, CSchiffHandle b) {
        const CSchiff* x = a.Resolve();
        const CSchiff* y = b.Resolve();
        return (x ? x->GetShipType() : 255) < (y ? y->GetShipType() : 255);
    });
}

void CShipyardScreen::RebuildConvoyList()
{
    m_convoys.clear();
    CHaendler* player = GetPlayerHandle().Resolve();
    // If HasConvoyReadyInTown says yes for this town, the list stays empty, and neither renaming
    // nor repairing offers a convoy here.
    if (player == nullptr || player->HasConvoyReadyInTown(m_town))
        return;
    std::vector<std::pair<std::u16string, CConvoyHandle>> named;
    for (CObjectHandle h : player->GetConvoys()) {
        const CKonvoi* convoy = CConvoyHandle(h).Resolve();
        // Only convoys in this very town count, and those with active automatic trade are left out
        // in both modes that use this list.
        if (convoy == nullptr || !(convoy->Town == m_town) || convoy->HasActiveAutoTrade())
            continue;
        if (m_mode == MODE_REPAIR) {
            std::uint32_t cost = 0, ticks = 0, days = 0;
            CConvoyRepair::CalcRepairCost(*convoy, cost, ticks, days);
            // Nothing to mend or already in repair: either keeps the convoy off the repair list.
            // Renaming does not ask this, so such a convoy can still get a new name.
            if (days == 0 || convoy->State == SHIPSTATE_TOWNREP)
                continue;
        }
        // The names are formatted once here, so that the sort compares finished strings and need
        // not build them again for each comparison.
        named.emplace_back(ConvoyName(convoy->GetHandle()), convoy->GetHandle());
    }
    // By name, then by handle: the same convoys keep one order from frame to frame.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.GetValue() < b.second.GetValue();
    });
    for (const auto& n : named)
        m_convoys.push_back(n.second);
}

// ---- selection -----------------------------------------------------------------------------

void CShipyardScreen::RefreshShipSelection()
{
    if (m_ships.empty()) {
        SelectShipAt(-1);
        return;
    }
    // The index is kept over a rebuild, but another ship may now stand at it. If the ship at index
    // 1 has gone, the next one moves up to 1, and the name and the picture have to follow.
    if (m_selected >= 0 && std::size_t(m_selected) < m_ships.size()) {
        const CSchiff* ship = m_ships[std::size_t(m_selected)].Resolve();
        if (ship == nullptr || m_textPageShown)
            return;
        SetName(FormatShipType(ship->GetShipType()));
        // Both tests are needed: the first sees that the picture already shows this type, the
        // second that the change is already under way. Without the second, every refresh would
        // start the fade anew until the picture has changed.
        if (m_picture != nullptr && m_picture->GetShipType() != ship->GetShipType() &&
            m_pendingType != ship->GetShipType()) {
            m_pendingType = ship->GetShipType();
            m_picture->StartFade();
        }
        return;
    }
    const bool justSet = m_selected == -2;
    // Right after a mode change buying begins with the last entry, so with four types -2 becomes
    // 3. Otherwise the first entry is taken, also when the index has run past the end: index 2 in
    // a list shrunk to two ships becomes 0.
    SelectShipAt(justSet && m_mode == MODE_BUY ? std::int32_t(m_ships.size()) - 1 : 0);
}

void CShipyardScreen::RefreshConvoySelection()
{
    if (m_convoys.empty()) {
        SelectConvoyAt(-1);
        return;
    }
    if (m_selected >= 0 && std::size_t(m_selected) < m_convoys.size()) {
        const CKonvoi* convoy = m_convoys[std::size_t(m_selected)].Resolve();
        if (convoy == nullptr || m_textPageShown)
            return;
        SetName(ConvoyName(convoy->GetHandle()));
        if (m_picture != nullptr && m_picture->GetShipType() != convoy->LeadShipType &&
            m_pendingType != convoy->LeadShipType) {
            m_pendingType = convoy->LeadShipType;
            m_picture->StartFade();
        }
        return;
    }
    // Repairing begins with the last convoy by name, renaming with the first. With three convoys
    // that is index 2 or index 0.
    SelectConvoyAt(m_mode == MODE_REPAIR ? std::int32_t(m_convoys.size()) - 1 : 0);
}

void CShipyardScreen::SelectShipAt(std::int32_t index)
{
    SelectAt(index, false);
}

void CShipyardScreen::SelectConvoyAt(std::int32_t index)
{
    SelectAt(index, true);
}

void CShipyardScreen::SelectAt(std::int32_t index, bool convoy)
{
    // This return also ends the loop of calls between Update, the refresh methods and SelectAt: an
    // empty list asks for -1 each time, and the second request stops here. The caller must set
    // m_selected to another value first if the same index now means a different list.
    if (index == m_selected)
        return;
    const std::size_t count = convoy ? m_convoys.size() : m_ships.size();
    const bool before = m_selected >= 0;
    if (index >= 0 && std::size_t(index) < count) {
        std::uint8_t type = 255;
        std::u16string name;
        if (convoy) {
            const CKonvoi* k = m_convoys[std::size_t(index)].Resolve();
            if (k == nullptr) {
                // The object has gone since the list was built. The index stays as it was, and
                // Update builds the lists again from what still exists.
                Update();
                return;
            }
            type = k->LeadShipType;
            name = ConvoyName(k->GetHandle());
        } else {
            const CSchiff* s = m_ships[std::size_t(index)].Resolve();
            if (s == nullptr) {
                Update();
                return;
            }
            type = s->GetShipType();
            name = FormatShipType(type);
        }
        // Type and index are both set before OnPictureFaded may be called below, because it
        // returns without doing anything if either is missing.
        m_pendingType = type;
        m_selected = index;
        if (!m_textPageShown && m_picture != nullptr) {
            // With nothing selected before, there is no old picture to fade out, so the step that
            // follows a fade-out is called directly: it sets the type and fades in. Otherwise the
            // picture fades out first, and its signal leads to the same step.
            if (!before)
                OnPictureFaded(false);
            else
                m_picture->StartFade();
        }
        SetName(name);
    } else {
        // The picture fades out and stays out, since OnPictureFaded changes nothing while
        // m_selected is below 0.
        if (before && !m_textPageShown && m_picture != nullptr)
            m_picture->StartFade();
        if (m_action != nullptr)
            m_action->Enable(false);
        m_selected = -1;
        SetName(LoadText("IDTM_NIL_VALUE"));
    }
    // When the call came from a refresh method, this runs a whole Update inside the outer one. It
    // goes no deeper for the same list, because the index is now in range or already -1.
    Update();
}

void CShipyardScreen::SelectShip(CSchiffHandle ship)
{
    // Outside the modes that count in the ship list an index found there would point into the
    // convoys. A ship not in the list is ignored; when buying, that includes a second ship of a
    // type already listed.
    if (m_mode != MODE_BUY && m_mode != MODE_SELL && !(m_mode == MODE_REPAIR && m_repairPart == 1))
        return;
    const auto it = std::find(m_ships.begin(), m_ships.end(), ship);
    if (it != m_ships.end())
        SelectShipAt(std::int32_t(it - m_ships.begin()));
}

void CShipyardScreen::SelectConvoy(CConvoyHandle convoy)
{
    if (!ConvoyPart())
        return;
    const auto it = std::find(m_convoys.begin(), m_convoys.end(), convoy);
    if (it != m_convoys.end())
        SelectConvoyAt(std::int32_t(it - m_convoys.begin()));
}

void CShipyardScreen::OnPictureFaded(bool faded)
{
    // A true argument reports the end of a fade-in, which needs no action. The other tests drop a
    // change that no longer applies, such as when the selection became empty during the fade.
    if (m_textPageShown || faded || m_pendingType == 255 || m_picture == nullptr || m_selected < 0 ||
        std::size_t(m_selected) >= (ConvoyPart() ? m_convoys.size() : m_ships.size()))
        return;
    m_picture->SetShipType(m_pendingType);
    m_picture->StartFadeIn();
    const CStadt* town = m_town.Resolve();
    m_picture->SetFlag(m_mode == MODE_BUY && town != nullptr && !IsPlayerTown(*town) ? town->GetNation() : kPlayerFlag);
    // The picture now carries the type itself, so the waiting one is cleared; a second fade signal
    // then finds nothing to do.
    m_pendingType = 255;
}

// ---- modes and refresh ---------------------------------------------------------------------

void CShipyardScreen::SetMode(std::int32_t mode)
{
    // Asking for the current mode does nothing, not even a refresh. The code below uses the action
    // button without a test and counts on the page having been built, hence the check of the root.
    if (mode == m_mode || mode < MODE_BUY || mode > MODE_REPAIR || GetRoot() == nullptr)
        return;
    m_mode = mode;
    // The mode is already the new one here, because closing a text page runs Update. What that
    // pass selects is discarded again below, where lists, selection and repair part start afresh.
    CloseTextPage();
    m_ships.clear();
    m_convoys.clear();
    ShowIf(m_repairPage, mode == MODE_REPAIR);
    ShowIf(m_renamePage, mode == MODE_RENAME);
    ShowIf(m_buyPage, mode == MODE_BUY || mode == MODE_SELL);
    SetBoxText(m_action, LoadText(kActionKeys[mode]));
    m_action->Enable(true);
    SetName(std::u16string());
    if (m_selected >= 0 && m_picture != nullptr) {
        m_picture->StartFade();
        // 255 takes the old type off the picture, so it cannot be mistaken for the type of the
        // next selection.
        m_picture->SetShipType(255);
    }
    m_selected = -2;
    // Leaves the choice between convoys and ships to the Update that follows.
    m_repairPart = -1;
    Log("mode " + std::to_string(mode) + " in town " + std::to_string(m_town.GetValue()));
    Update();
}

void CShipyardScreen::SetRepairPart(std::int32_t part)
{
    if (m_mode != MODE_REPAIR || part == m_repairPart || (part != 0 && part != 1))
        return;
    const std::int32_t old = m_repairPart;
    m_repairPart = part;
    // Going to the ships, or making the first choice, starts at the top of the list. Going back
    // from the ships to the convoys lands on the last convoy, as the ships come right after it in
    // stepping order.
    if (part == 1 || old == -1) {
        // The old index belonged to the other list. Left at 0, it would make SelectAt(0) return at
        // once with the wrong entry on display.
        m_selected = -1;
        if (part == 1)
            SelectShipAt(0);
        else
            SelectConvoyAt(0);
    } else {
        m_selected = -1;
        // Without convoys -1 is asked for, which SelectAt ignores; the Update below then moves on
        // to the ships if there are some.
        SelectConvoyAt(m_convoys.empty() ? -1 : std::int32_t(m_convoys.size()) - 1);
    }
    Update();
}

void CShipyardScreen::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    // An open text page freezes the refresh, so a report is not overwritten by new values until
    // CloseTextPage lifts the flag.
    if (root == nullptr || !root->IsVisible() || m_textPageShown || m_mode == MODE_NONE)
        return;
    switch (m_mode) {
    case MODE_BUY:
    case MODE_SELL:
        RebuildShipList();
        RefreshShipSelection();
        ShowBuyValues();
        break;
    case MODE_RENAME:
        RebuildConvoyList();
        RefreshConvoySelection();
        ShowRenameValues();
        break;
    case MODE_REPAIR:
        RebuildShipList();
        RebuildConvoyList();
        if (m_repairPart == -1)
            m_repairPart = m_convoys.empty() && !m_ships.empty() ? 1 : 0;
        if (m_repairPart == 0) {
            RefreshConvoySelection();
            // The list in use may have run empty since the last refresh, for instance after its
            // last entry went into repair. The other list takes over if it has entries; the branch
            // below does the same the other way round.
            if (m_selected == -1 && !m_ships.empty()) {
                m_repairPart = 1;
                RefreshShipSelection();
            }
        } else {
            RefreshShipSelection();
            if (m_selected == -1 && !m_convoys.empty()) {
                m_repairPart = 0;
                RefreshConvoySelection();
            }
        }
        if (!m_textPageShown)
            ShowRepairValues();
        break;
    default:
        break;
    }
    EnableSteps();
    // Comes last, so that it records the selection and the button state this pass has settled on.
    LogState();
}

// What the page shows, logged when it changes: the mode, the lists, the selection and where the
// action button stands.
void CShipyardScreen::LogState()
{
    if (m_action == nullptr || m_previous == nullptr)
        return;
    NVelLib::CPoint at, back;
    m_action->AbsPos(at);
    m_previous->AbsPos(back);
    int w = 0, h = 0;
    m_action->Size(w, h);
    NVelLib::CPoint priceAt;
    int pw = 0, ph = 0;
    if (m_buyValues[9] != nullptr) {
        m_buyValues[9]->AbsPos(priceAt);
        m_buyValues[9]->Size(pw, ph);
    }
    const std::string state = "mode " + std::to_string(m_mode) + " part " + std::to_string(m_repairPart) + ", " +
                              std::to_string(m_ships.size()) + " ships " + std::to_string(m_convoys.size()) +
                              " convoys, selected " + std::to_string(m_selected) + ", price at " +
                              std::to_string(priceAt.x) + " " + std::to_string(priceAt.y) + " " + std::to_string(pw) +
                              " " + std::to_string(ph) + ", action at " + std::to_string(at.x) + " " +
                              std::to_string(at.y) + " " + std::to_string(w) + " " + std::to_string(h) +
                              ", previous at " + std::to_string(back.x) + " " + std::to_string(back.y) +
                              (m_action->IsEnabled() && m_action->IsVisible() ? " on" : " off");
    if (state == m_loggedState)
        return;
    m_loggedState = state;
    Log(state);
}

void CShipyardScreen::EnableSteps()
{
    // With a single entry a step would only come back to it, so both buttons go off.
    const bool many = CurrentCount() > 1;
    if (m_previous != nullptr)
        m_previous->Enable(many);
    if (m_next != nullptr)
        m_next->Enable(many);
}

void CShipyardScreen::SetName(const std::u16string& text)
{
    SetBoxText(m_name, text);
}

// ---- values --------------------------------------------------------------------------------

void CShipyardScreen::ShowShipValues(std::uint8_t type, NVelLib::CTextBox* const* values, int first)
{
    // Fills four boxes in a row from index first. Both callers pass 1, which means boxes 1 to 4,
    // so their arrays must keep these values in this order.
    const CBattleConst::SShipType& t = CBattleConst::Type(type);
    SetBoxText(values[first], FormatNumber(t.guns, true));
    SetBoxText(values[first + 1], FormatNumber(t.crew, true));
    // Shown at twice the stored figure: 60 appears as 120.
    SetBoxText(values[first + 2], FormatNumber(std::int32_t(t.fass) * 2, true));
    SetBoxText(values[first + 3], FormatNumber(t.gspt, true));
}

void CShipyardScreen::ShowBuyValues()
{
    const bool buy = m_mode == MODE_BUY;
    const CSchiff* ship = m_selected >= 0 && std::size_t(m_selected) < m_ships.size()
                              ? m_ships[std::size_t(m_selected)].Resolve()
                              : nullptr;
    const CStadt* town = m_town.Resolve();
    // Also covers a selection of -1 or -2. The message replaces the page together with the name
    // and all the buttons, so none can be used without a ship.
    if (ship == nullptr || town == nullptr) {
        ShowMessage(true, buy ? "IDTM_WFT_MSG_NO_BUY" : "IDTM_WFT_MSG_NO_SELL");
        return;
    }
    // Brings back the page and the buttons that an earlier message may have hidden; the boxes
    // below are filled on a visible page.
    ShowMessage(false, nullptr);
    const std::uint8_t type = ship->GetShipType();
    const CBattleConst::SShipType& t = CBattleConst::Type(type);
    SetBoxText(m_buyValues[0], FormatFromTo(t.vmin, t.vmax));
    ShowShipValues(type, m_buyValues.data(), 1);
    ShowIf(m_condition, !buy);
    ShowIf(m_conditionShield, buy);
    SetBoxText(m_buyValues[5],
               buy ? FormatNumber(std::int32_t(t.heal) * 2 / 10, true) : FormatPercent(HullPercent(*ship)));
    SetBoxText(m_buyValues[6], FormatPercent(t.agil));
    ShowIf(m_draught[0], t.tief == 0);
    ShowIf(m_draught[1], t.tief != 0);
    // A type beyond the table counts as 0 masts and shows picture 0. Otherwise the picture is the
    // number of masts less one, so two masts show picture 1.
    const std::uint8_t masts = type < MASTS.size() ? MASTS[type] : 0;
    for (std::size_t i = 0; i < m_masts.size(); ++i)
        ShowIf(m_masts[i], i == std::size_t(masts > 0 ? masts - 1 : 0));
    const CHaendlerHandle player = GetPlayerHandle();
    // The price comes from the town for this ship and this player, so it can differ between two
    // ships of one type.
    const std::int32_t price =
        buy ? town->GetShipBuyPrice(ship->GetHandle(), player) : town->GetShipSellPrice(ship->GetHandle(), player);
    std::u16string grouped;
    FormatNumberGrouped(grouped, price);
    SetBoxText(m_buyValues[9], grouped);
    // The yard's own rule of the order; in the player's own town the button stays on when only
    // the money is short, and the click is refused.
    std::int32_t asked = -1;
    // Only the answer is used here; the price on display is the town's from above. OnAction has
    // the trade rules decide again when the button is clicked.
    const CShipTrade::EAnswer answer = buy ? CShipTrade::CanBuyShip(m_town, ship->GetHandle(), player, asked)
                                           : CShipTrade::CanSellShip(m_town, ship->GetHandle(), player, asked);
    m_action->Enable(answer != CShipTrade::EAnswer::Refused);
}

void CShipyardScreen::ShowRenameValues()
{
    const CKonvoi* convoy = m_selected >= 0 && std::size_t(m_selected) < m_convoys.size()
                                ? m_convoys[std::size_t(m_selected)].Resolve()
                                : nullptr;
    if (convoy == nullptr) {
        ShowMessage(true, "IDTM_WFT_MSG_NO_RENAME");
        ShowIf(m_renamePage, false);
        m_action->Enable(false);
        // The edit box is switched off as well, since a name typed now would have no convoy to go
        // to.
        m_renameBox->Enable(false);
        return;
    }
    ShowMessage(false, nullptr);
    SetBoxText(m_renameValues[0], FormatNumber(convoy->ShipCount, true));
    SetBoxText(m_renameValues[1], FormatNumber(convoy->Arms[NConvoyRules::ARMS_CANNONS], true));
    SetBoxText(m_renameValues[2], FormatNumber(convoy->Crew, true));
    SetBoxText(m_renameValues[3], FormatNumber(convoy->Capacity, true));
    SetBoxText(m_renameValues[4], FormatNumber(DailyCosts(*convoy), true));
    SetBoxText(m_renameValues[5], FormatPercent(convoy->Condition));
    // As long as text stands in the box, the button keeps the state OnRenameChanged gave it, and a
    // refresh does not enable it for a name already in use. With an empty box it is on, but a
    // click has no effect because Rename returns on an empty name.
    if (m_renameBox->Text().empty())
        m_action->Enable(true);
    m_renameBox->Enable(true);
}

void CShipyardScreen::ShowRepairValues()
{
    if (m_repairPart == -1)
        return;
    // The part decides which of the two lookups below can succeed, so at most one of convoy and
    // ship is set and the later code need only test one.
    const bool convoyPart = m_repairPart == 0;
    const CKonvoi* convoy = convoyPart && m_selected >= 0 && std::size_t(m_selected) < m_convoys.size()
                                ? m_convoys[std::size_t(m_selected)].Resolve()
                                : nullptr;
    const CSchiff* ship = !convoyPart && m_selected >= 0 && std::size_t(m_selected) < m_ships.size()
                              ? m_ships[std::size_t(m_selected)].Resolve()
                              : nullptr;
    if (convoy == nullptr && ship == nullptr) {
        ShowMessage(true, "IDTM_WFT_MSG_NO_REPAIR");
        // Stronger than the message alone: the pages, both step buttons and the name are hidden
        // and the action button is switched off too.
        for (NVelLib::CDrawable* d : {m_buyPage, m_renamePage, m_repairPage, m_textPage})
            ShowIf(d, false);
        for (NVelLib::CDrawable* d :
             {static_cast<NVelLib::CDrawable*>(m_action), static_cast<NVelLib::CDrawable*>(m_previous),
              static_cast<NVelLib::CDrawable*>(m_next), static_cast<NVelLib::CDrawable*>(m_name),
              static_cast<NVelLib::CDrawable*>(m_nameBackground)})
            ShowIf(d, false);
        m_action->Enable(false);
        return;
    }
    ShowMessage(false, nullptr);
    std::uint32_t cost = 0, ticks = 0, days = 0;
    bool allowed = false;
    if (convoy != nullptr) {
        SetBoxText(m_repairValues[0], FormatNumber(convoy->ShipCount, true));
        SetBoxText(m_repairValues[1], FormatNumber(convoy->Arms[NConvoyRules::ARMS_CANNONS], true));
        SetBoxText(m_repairValues[2], FormatNumber(convoy->Crew, true));
        SetBoxText(m_repairValues[3], FormatNumber(convoy->Capacity, true));
        SetBoxText(m_repairValues[4], FormatNumber(DailyCosts(*convoy), true));
        SetBoxText(m_repairValues[5], FormatPercent(convoy->Condition));
        // Gives the permission and fills in cost and days in one call, so the figures shown belong
        // to the same answer that sets the button.
        allowed = CConvoyRepair::CanRepairInTown(*convoy, GetPlayerHandle(), cost, ticks, days);
    } else {
        // A single ship has no number of ships, so this box shows the placeholder text. Boxes 1 to
        // 4 hold the type's figures, where a convoy shows its own totals.
        SetBoxText(m_repairValues[0], LoadText("IDTM_NIL_VALUE"));
        ShowShipValues(ship->GetShipType(), m_repairValues.data(), 1);
        SetBoxText(m_repairValues[5], FormatPercent(HullPercent(*ship)));
        allowed = CConvoyRepair::CanRepairShip(*ship, GetPlayerHandle(), cost, ticks, days);
    }
    SetBoxText(m_repairValues[6], FormatNumber(std::int32_t(days), true));
    SetBoxText(m_repairValues[7], FormatNumber(std::int32_t(cost), true));
    m_action->Enable(allowed);
}

void CShipyardScreen::ShowMessage(bool show, const char* key)
{
    ShowIf(m_messageBackground, show);
    ShowIf(m_message, show);
    if (show && key != nullptr)
        SetBoxText(m_message, LoadText(key));
    // The two states exclude each other: either the page of the current mode with its buttons, or
    // the message alone. Each of the methods that fill values calls this first, so a message
    // disappears by itself once there is something to show again.
    if (!show)
        ShowModePage();
    else
        for (NVelLib::CDrawable* d : {m_buyPage, m_renamePage, m_repairPage})
            ShowIf(d, false);
    // Hides the text page in both cases. A report survives only because Update returns early while
    // it is open and so does not get here.
    ShowIf(m_textPage, false);
    for (NVelLib::CDrawable* d :
         {static_cast<NVelLib::CDrawable*>(m_action), static_cast<NVelLib::CDrawable*>(m_previous),
          static_cast<NVelLib::CDrawable*>(m_next), static_cast<NVelLib::CDrawable*>(m_name),
          static_cast<NVelLib::CDrawable*>(m_nameBackground)})
        ShowIf(d, !show);
}

void CShipyardScreen::ShowModePage()
{
    // With no mode set all three conditions are false and no page shows.
    ShowIf(m_repairPage, m_mode == MODE_REPAIR);
    ShowIf(m_renamePage, m_mode == MODE_RENAME);
    ShowIf(m_buyPage, m_mode == MODE_BUY || m_mode == MODE_SELL);
}

void CShipyardScreen::OpenTextPage(const char* key)
{
    NVelLib::CDrawable* text = RequireDrawable("WTI_Text", "CTextBoxEx");
    for (NVelLib::CDrawable* d : {m_buyPage, m_renamePage, m_repairPage})
        ShowIf(d, false);
    ShowIf(m_textPage, true);
    SetBoxText(text, LoadText(key));
    // The order has been placed; with the button off, a second click cannot place another one
    // while the report is open.
    m_action->Enable(false);
    // From here on Update returns at once, and SelectAt leaves the picture alone.
    m_textPageShown = true;
}

void CShipyardScreen::CloseTextPage()
{
    if (!m_textPageShown)
        return;
    // The flag must fall before the call of Update, which would otherwise return without
    // refreshing anything.
    m_textPageShown = false;
    Update();
    ShowIf(m_textPage, false);
    ShowModePage();
}

// ---- stepping ------------------------------------------------------------------------------

void CShipyardScreen::OnNext()
{
    if (m_mode == MODE_BUY || m_mode == MODE_SELL) {
        if (!m_ships.empty())
            SelectShipAt(m_selected + 1 >= std::int32_t(m_ships.size()) ? 0 : m_selected + 1);
    } else if (m_mode == MODE_RENAME) {
        if (!m_convoys.empty())
            SelectConvoyAt(m_selected + 1 >= std::int32_t(m_convoys.size()) ? 0 : m_selected + 1);
        // Text typed so far was meant for the convoy just left, so it is not carried over to the
        // next one.
        m_renameBox->Text(std::u16string());
    } else if (m_mode == MODE_REPAIR) {
        const bool convoys = m_repairPart == 0;
        const std::int32_t count = std::int32_t(convoys ? m_convoys.size() : m_ships.size());
        // In repair mode the ring is all convoys, then all ships. Two convoys and one ship give
        // convoy 0, convoy 1, ship 0 and then convoy 0 again.
        if (m_selected + 1 >= count) {
            // Past the end: the first of the other list (or of this one), shown as chosen.
            if (convoys && !m_ships.empty())
                m_repairPart = 1;
            else if (!convoys && !m_convoys.empty())
                m_repairPart = 0;
            // Makes SelectAt accept index 0 even if the old index was 0 too, as with a list of a
            // single convoy.
            m_selected = -1;
            SelectAt(0, m_repairPart == 0);
        } else if (convoys) {
            SelectConvoyAt(m_selected + 1);
        } else {
            SelectShipAt(m_selected + 1);
        }
    }
    // A step also closes an open report. The selection has moved by then, but its refresh was held
    // back, so the Update in CloseTextPage is what brings up the new values.
    if (m_textPageShown)
        CloseTextPage();
    else
        EnableSteps();
}

void CShipyardScreen::OnPrevious()
{
    if (m_mode == MODE_BUY || m_mode == MODE_SELL) {
        // The test for 0 or less also takes in a selection of -1 or -2, from which a step back
        // goes to the last ship.
        if (!m_ships.empty())
            SelectShipAt(m_selected <= 0 ? std::int32_t(m_ships.size()) - 1 : m_selected - 1);
    } else if (m_mode == MODE_RENAME) {
        if (!m_convoys.empty())
            SelectConvoyAt(m_selected <= 0 ? std::int32_t(m_convoys.size()) - 1 : m_selected - 1);
        m_renameBox->Text(std::u16string());
    } else if (m_mode == MODE_REPAIR) {
        const bool convoys = m_repairPart == 0;
        if (m_selected <= 0) {
            // Before the start: the last of the other list (or of this one), shown as chosen.
            if (convoys && !m_ships.empty())
                m_repairPart = 1;
            else if (!convoys && !m_convoys.empty())
                m_repairPart = 0;
            // Asked again because the lines above may have changed the part; the last index has to
            // come from the list switched to. If both lists are empty the result is -1, which
            // SelectAt ignores, as m_selected has just been set to it.
            const bool convoyPart = m_repairPart == 0;
            m_selected = -1;
            SelectAt(std::int32_t(convoyPart ? m_convoys.size() : m_ships.size()) - 1, convoyPart);
        } else if (convoys) {
            SelectConvoyAt(m_selected - 1);
        } else {
            SelectShipAt(m_selected - 1);
        }
    }
    if (m_textPageShown)
        CloseTextPage();
    else
        EnableSteps();
}

// ---- the action ----------------------------------------------------------------------------

void CShipyardScreen::OnAction()
{
    CStadt* town = m_town.Resolve();
    CHaendler* player = GetPlayerHandle().Resolve();
    // Past this point the selection is 0 or more, so the cast to an unsigned index below cannot
    // wrap round.
    if (town == nullptr || player == nullptr || m_selected < 0)
        return;
    CSchiffHandle bought;
    const std::size_t at = std::size_t(m_selected);
    if (m_mode == MODE_BUY && at < m_ships.size()) {
        const CSchiffHandle ship = m_ships[at];
        std::int32_t price = -1;
        const CShipTrade::EAnswer answer = CShipTrade::BuyShip(m_town, ship, player->GetHandle(), price);
        if (answer == CShipTrade::EAnswer::Allowed) {
            // Remembered outside the branch, because the event for it is raised only at the very
            // end.
            bought = ship;
            OpenTextPage("IDTM_WTI_SCHIFF_KAUFEN");
            Log("ship " + std::to_string(ship.GetValue()) + " of type " +
                std::to_string(ship.Resolve()->GetShipType()) + " bought for " + std::to_string(price));
        } else {
            // A purchase refused leaves the ship with the yard: no report.
            GetSfxManager().Play(SOUND_REFUSED);
            Log(answer == CShipTrade::EAnswer::ShortOfMoney ? "no purchase: too little money" : "no purchase: refused");
        }
    } else if (m_mode == MODE_SELL && at < m_ships.size()) {
        const CSchiffHandle ship = m_ships[at];
        std::int32_t price = -1;
        // A sale opens no text page, so the Update at the end runs in full and rebuilds the list
        // straight away.
        if (CShipTrade::SellShip(m_town, ship, player->GetHandle(), price) == CShipTrade::EAnswer::Allowed) {
            Log("ship " + std::to_string(ship.GetValue()) + " sold for " + std::to_string(price));
        } else {
            GetSfxManager().Play(SOUND_REFUSED);
            Log("no sale: refused");
        }
    } else if (m_mode == MODE_RENAME) {
        Rename();
    } else if (m_mode == MODE_REPAIR) {
        // The yard asks the world again: the button's state may be older than the balance.
        std::uint32_t cost = 0, days = 0;
        // At most one of the two is set, according to the part. If the index is out of range or
        // the handle no longer resolves, both stay null and the click passes without a sound.
        CSchiff* ship = m_repairPart == 1 && at < m_ships.size() ? m_ships[at].Resolve() : nullptr;
        CKonvoi* convoy = m_repairPart == 0 && at < m_convoys.size() ? m_convoys[at].Resolve() : nullptr;
        // The call both checks and places the order. On success it has filled in the cost and the
        // days for the log.
        if (ship != nullptr && CConvoyRepair::RepairShip(*ship, player->GetHandle(), cost, days)) {
            OpenTextPage("IDTM_WTI_SCHIFF_REPARATUR");
            Log("ship " + std::to_string(ship->GetHandle().GetValue()) + " repairs for " + std::to_string(cost) +
                " in " + std::to_string(days) + " days");
        } else if (convoy != nullptr && CConvoyRepair::RepairInTown(*convoy, player->GetHandle(), cost, days)) {
            OpenTextPage("IDTM_WTI_KONVOI_REPARATUR");
            Log("convoy " + std::to_string(convoy->GetHandle().GetValue()) + " repairs for " + std::to_string(cost) +
                " in " + std::to_string(days) + " days");
        } else if (ship != nullptr || convoy != nullptr) {
            GetSfxManager().Play(SOUND_REFUSED);
            Log("no repair: refused");
        }
    }
    // After a sale, a rename or a refusal this brings the page up to date. After a purchase or a
    // repair order the text page is open and the call returns at once.
    Update();
    // The handle is still empty for any other action and for a refused purchase, so the event goes
    // out for a completed purchase only. It carries the values of the ship's and the town's
    // handles.
    if (!bought.IsEmpty() && bought.Resolve() != nullptr)
        NGameMenuEvents::Raise(20, 0, 1, std::int32_t(bought.GetValue()), std::int32_t(m_town.GetValue()));
}

// ---- renaming ------------------------------------------------------------------------------

bool CShipyardScreen::NameIsFree(const std::u16string& name) const
{
    // Spaces at the ends and upper or lower case make no difference: " NORDWIND " is compared as
    // "nordwind" and clashes with a convoy called "Nordwind".
    const std::u16string wanted = Lowered(Trimmed(name));
    // An empty name counts as not free, which turns the button off when the last letter is
    // deleted.
    if (wanted.empty())
        return false;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return false;
    const CConvoyHandle selected = m_selected >= 0 && std::size_t(m_selected) < m_convoys.size()
                                       ? m_convoys[std::size_t(m_selected)]
                                       : CConvoyHandle();
    // Goes through all of the player's convoys, not just those listed in this town, since a name
    // must be unique among them all. The cast is there for GetConvoys; nothing is changed through
    // it.
    for (CObjectHandle h : const_cast<CHaendler*>(player)->GetConvoys()) {
        // The selected convoy does not stand in its own way, so a change from "nordwind" to
        // "Nordwind" is accepted.
        if (CConvoyHandle(h) == selected || CConvoyHandle(h).Resolve() == nullptr)
            continue;
        if (Lowered(ConvoyName(CConvoyHandle(h))) == wanted)
            return false;
    }
    return true;
}

void CShipyardScreen::OnRenameChanged()
{
    if (m_renameBox != nullptr && m_action != nullptr)
        m_action->Enable(NameIsFree(m_renameBox->Text()));
}

void CShipyardScreen::OnRenameEnded()
{
    // The end of an edit can also be reported outside rename mode; the index would then refer to
    // another list.
    if (m_mode == MODE_RENAME && m_selected >= 0)
        Rename();
}

void CShipyardScreen::Rename()
{
    if (m_renameBox == nullptr || m_selected < 0 || std::size_t(m_selected) >= m_convoys.size())
        return;
    // The trimmed text is what gets stored, the same form that NameIsFree compares.
    const std::u16string name = Trimmed(m_renameBox->Text());
    CKonvoi* convoy = m_convoys[std::size_t(m_selected)].Resolve();
    if (name.empty() || convoy == nullptr)
        return;
    // The same rule as the button's: a name another of the player's convoys bears is refused.
    if (!NameIsFree(name)) {
        GetSfxManager().Play(SOUND_REFUSED);
        Log("no new name: another convoy bears it");
        return;
    }
    // The convoy holds only an index into the shared table of names, so the text is entered there
    // first and a full table leaves the convoy with its old name.
    const std::uint16_t index = g_Names.AddName(2, name);
    if (index == CNames::NO_NAME) {
        Log("no new name: the convoy names are used up");
        return;
    }
    convoy->NameIndex = index;
    SetName(ConvoyName(convoy->GetHandle()));
    // An emptied box makes a second call harmless: if both the button and the end of the edit
    // report the same entry, the later one finds no name and returns.
    m_renameBox->Text(std::u16string());
    Log("convoy " + std::to_string(convoy->GetHandle().GetValue()) + " renamed");
}
