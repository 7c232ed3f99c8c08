/*
 * Create binds the screen's named controls, and each Update on a visible page rewrites their texts
 * from the player, his info record and the account ledger. The hostage icons are the exception:
 * they are copied from a template once, during Create. A click on the artefact button opens a
 * display through the town menu, and a non-null m_display marks it as open. ForgetDisplay clears
 * that pointer and brings the logbook back; Destroy avoids it, because the page itself is going.
 */
#include "screens/logbook/CSuccessesPage.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CAccountLedger.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Towns/CNPC.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/logbook/CArtifactDisplay.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <bit>

CSuccessesPage::CSuccessesPage() = default;

CSuccessesPage::~CSuccessesPage() = default;

// Gives whole hours and the minutes left over; odd seconds are dropped. For 7384 seconds, 7384 /
// 3600 is 2 hours, and the remainder 184 / 60 is 3 minutes.
std::u16string CSuccessesPage::PlayTimeText(std::uint64_t seconds)
{
    return FillText("IDTM_SPIELZEIT_FORMAT", {FormatNumber(std::int32_t(seconds / 3600), true),
                                              FormatNumber(std::int32_t(seconds % 3600 / 60), true)});
}

void CSuccessesPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    for (int i = 0; i < CELLS; ++i)
        m_cells[i] = CreateControl<NVelLib::CTextBoxEx>(FormatIndexedName("LOE_Txt_%02d", i, 0), "CTextBoxEx");
    for (int i = 0; i < SHIP_CELLS; ++i)
        m_ships[i] = CreateControl<NVelLib::CTextBox>(FormatIndexedName("LOE_Schiffe_Txt_%02d", i, 0), "CTextBox");
    m_artefacts = CreateControl<NVelLib::CButton>("LOE_Btn_Artefakte", "CButton");
    // The handler captures this, so it also carries a weak reference to m_alive, which dies with
    // the page. A click after that finds it expired. A captured shared pointer would keep the flag
    // alive and defeat the test.
    const std::weak_ptr<bool> alive = m_alive;
    m_artefacts->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            ShowArtefacts();
    });
    m_hostageTemplate = CreateControl<NVelLib::CStatic>("LOE_Icn_00x2", "CStatic");
    const CHaendler* player = GetPlayerHandle().Resolve();
    // BuildHostageIcons dereferences the player and his info untested, so this check is its
    // precondition. It also needs the template fetched just above.
    if (player != nullptr && player->GetInfo() != nullptr)
        BuildHostageIcons();
}

// m_hostages serves as the count, as the number in the next icon's name and as its place in the
// row. The third icon is LOE_Geisel_02 and stands 2 * 25 = 50 to the right of the first.
void CSuccessesPage::BuildHostageIcons()
{
    NVelLib::CDrawable* row = CreateControl("LOE_Geiseln", "CDrawable");
    auto* text = CreateControl<NVelLib::CTextBoxEx>("LOE_Geiseln_Txt", "CTextBoxEx");
    const CHaendlerInfo* info = GetPlayerHandle().Resolve()->GetInfo();
    NVelLib::CPoint at;
    row->Pos(at);
    m_hostages = 0;
    for (CObjectHandle h : info->captives) {
        const std::string name = FormatIndexedName("LOE_Geisel_%02d", m_hostages, 0);
        NVelLib::CDrawable* icon =
            NVelLib::g_pDrawableFab != nullptr
                ? NVelLib::g_pDrawableFab->CreateTypeCopy("CStatic", name.c_str(), GetRoot(), m_hostageTemplate)
                : nullptr;
        // A failed copy does not advance m_hostages, so the next captive takes over its name and
        // place and the row has no gap.
        if (icon == nullptr)
            continue;
        icon->SetPos(at.x + HOSTAGE_STEP * m_hostages, at.y);
        icon->Show(true);
        std::u16string tip;
        // A captive whose captain does not resolve still gets an icon and is counted; only the
        // tool tip stays empty.
        if (const CCaptain* captain = CCaptainHandle(h).Resolve()) {
            std::u16string nation;
            FormatNationName(nation, captain->CaptainNation);
            tip = FillText("IDT_LOE_GEISEL", {FormatCaptainName(CCaptainHandle(h), false), nation});
        }
        icon->SetTTip(tip);
        ++m_hostages;
    }
    const std::u16string none = m_hostages == 0 ? LoadText("IDTM_LEER") : std::u16string();
    NInterfaceParts::SetText(text, none);
    NOrvane::Log().Write(4, FormatText("Logbook: successes hostages %d \"%s\"\n", int(m_hostages),
                                       NVelLib::WStringToString(none, 65001).c_str()));
}

std::int32_t CSuccessesPage::ArtefactToShow(std::uint32_t set)
{
    // The mask drops bits beyond the display's artefacts. bit_width is the position of the highest
    // set bit plus one: for a set of 18, bits 1 and 4, it gives 5, so the answer is artefact 4.
    const std::uint32_t shown = set & ((1u << CArtifactDisplay::COUNT) - 1u);
    return shown == 0 ? -1 : std::int32_t(std::bit_width(shown)) - 1;
}

void CSuccessesPage::ShowArtefacts()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    const std::int32_t artefact = ArtefactToShow(player != nullptr ? player->GetArtifacts() : 0);
    // A second click while a display is open would overwrite m_display and lose track of the first
    // one.
    if (artefact < 0 || m_display != nullptr || m_menu == nullptr)
        return;
    CArtifactDisplay* display = m_menu->OpenArtefactDisplay();
    if (display == nullptr)
        return;
    // This is stored before the handler is connected, because OnArtefactDisplayClosed ignores the
    // signal while m_display is null.
    m_display = display;
    display->ShowArtefact(std::uint8_t(artefact));
    display->SetKind(1);
    const std::weak_ptr<bool> alive = m_alive;
    display->ConnectDestroyed([this, alive] {
        if (!alive.expired())
            OnArtefactDisplayClosed();
    });
    const NVelLib::CRect size = NResolutionLayout::GetLayoutRect("TMPL_Dialoge_Art");
    if (size.Width() > 1)
        display->SetHeight(size.Width());
    NResolutionLayout::PlaceDialog(display, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    // The logbook is hidden only once a display exists, so the early returns above leave it
    // visible. ForgetDisplay is the counterpart that shows it again.
    m_menu->ShowSubWindow(false);
    display->Update();
    NOrvane::Log().Write(4, FormatText("Logbook: artefact %d shown\n", int(artefact)));
    NOrvane::Log().Write(4,
                         ("Logbook: artefact display at " + ScreenRectText(display->GetRoot()) + ", close button at " +
                          ScreenRectText(display->ButtonCount() > 0 ? display->GetButton(0) : nullptr) + "\n")
                             .c_str());
}

void CSuccessesPage::OnArtefactDisplayClosed()
{
    // Destroy clears m_display before closing the display, so a signal raised by that close ends
    // here.
    if (m_display == nullptr)
        return;
    ForgetDisplay();
    NOrvane::Log().Write(4, "Logbook: artefact display closed\n");
}

void CSuccessesPage::ForgetDisplay()
{
    if (m_display == nullptr)
        return;
    m_display = nullptr;
    if (m_menu != nullptr)
        m_menu->ShowSubWindow(true);
}

void CSuccessesPage::Destroy()
{
    // The display is forgotten first: closing it must not show the logbook that goes.
    if (m_display != nullptr && m_menu != nullptr) {
        m_display = nullptr;
        m_menu->CloseArtefactDisplay();
    }
    Reset();
    CBaseControl::Destroy();
}

void CSuccessesPage::Reset()
{
    for (auto*& c : m_cells)
        c = nullptr;
    for (auto*& c : m_ships)
        c = nullptr;
    m_artefacts = nullptr;
    m_hostageTemplate = nullptr;
    // Outside Destroy a display may still be open at this point. It is not closed, only forgotten,
    // and the logbook is shown again.
    ForgetDisplay();
    CBaseControl::Reset();
}

void CSuccessesPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    const CHaendler* player = GetPlayerHandle().Resolve();
    const CHaendlerInfo* info = player != nullptr ? player->GetInfo() : nullptr;
    // Without player info the cells keep their previous texts.
    if (info == nullptr)
        return;
    using NInterfaceParts::SetText;
    SetText(m_cells[0], FormatPersonName(player->GetFirstNameId(), player->GetLastNameId()));
    const std::uint8_t rank = player->GetRank();
    SetText(m_cells[1], FormatRank(rank, false));
    SetText(m_cells[2], FormatGoldInText(player->GetWealth(), false));
    // Rank 15 still shows the threshold of rank 16; from rank 16 on no further threshold is asked
    // for and the nil text stands instead.
    SetText(m_cells[3],
            rank < 16 ? FormatGoldInText(CHaendler::GetRankThreshold(rank + 1u), false) : LoadText("IDTM_NIL_VALUE"));
    SetText(m_cells[4], FormatRenown(player->GetSuccessLevel()));
    SetText(m_cells[5], PlayTimeText(g_GameFlow.GetPlaySeconds()));
    std::u16string wife = LoadText("IDTM_NIL_VALUE");
    if (const CNPC* npc = info->wife.Resolve()) {
        std::u16string first;
        std::u16string town;
        g_Names.FormatName(0, npc->GetFirstNameId(), first);
        GetTownName(town, npc->GetTown());
        wife = FillText("IDTM_EHEFRAU_LOC", {first, town});
    }
    SetText(m_cells[6], wife);
    SetText(m_cells[7], FormatNumber(info->missionsDone, true));
    // Victories are counted per nation, so the four counters are added up before they are set
    // against the number of town attacks.
    std::int32_t won = 0;
    for (unsigned n = 0; n < 4; ++n)
        won += info->GetNationCounter(n);
    SetText(m_cells[8], FormatRelation(info->townAttacks, won));
    const CAccountLedger& ledger = CAccountLedger::Get();
    SetText(m_cells[9], FormatNumber(ledger.pirateConvoysDefeated + ledger.militaryConvoysDefeated, true));
    SetText(m_cells[10], FormatNumber(ledger.pirateIslandsDestroyed, true));
    // Each set bit is one artefact, so a mask of 18 counts as 2. The count also decides whether
    // the button, its icon and caption, and cell 11 are visible.
    const int artefacts = std::popcount(info->artifacts);
    SetText(m_cells[11], FormatNumber(artefacts, true));
    SetText(m_ships[0], FillText("IDTM_LOE_GEKAPERT", {FormatNumber(ledger.shipsCaptured, true)}));
    SetText(m_ships[1], FillText("IDTM_LOE_GEPLUENDERT", {FormatNumber(ledger.shipsPlundered, true)}));
    SetText(m_ships[2], FillText("IDTM_LOE_VERSENKT", {FormatNumber(ledger.shipsSunk, true)}));
    m_artefacts->Show(artefacts > 0);
    for (const char* part : {"LOE_Icn_01", "LOE_TxtCap_05"})
        if (NVelLib::CDrawable* d = FindNamedChild(part))
            d->Show(artefacts > 0);
    m_cells[11]->Show(artefacts > 0);
    if (artefacts > 0)
        NOrvane::Log().Write(4,
                             ("Logbook: successes artefacts button at " + ScreenRectText(m_artefacts) + "\n").c_str());
    if (m_display != nullptr)
        m_display->Update();
    NOrvane::Log().Write(
        4, FormatText("Logbook: successes rank %d, renown %d, wealth %d, missions %d, hostages %d, artefacts %d\n",
                      int(rank), int(player->GetSuccessLevel()), int(player->GetWealth()), int(info->missionsDone),
                      m_hostages, artefacts));
}
