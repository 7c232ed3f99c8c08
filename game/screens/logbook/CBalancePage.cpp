/*
 * Switches one page between the balance and the running loans, which share the captions and the
 * cells for the totals. Create builds both sub-screens once and puts them in the same place;
 * SetView then shows one, hides the other and has Update fill it. The current view is kept in
 * m_view, where -1 means that none has been chosen, and showing or hiding the page acts only on
 * the sub-screen of that view.
 */
#include "screens/logbook/CBalancePage.h"

#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Bookings.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "screens/logbook/CLoansPage.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/StringHelpers.h"

#include "OrvaneLogging.h"

#include <cstdint>

CBalancePage::CBalancePage() = default;

CBalancePage::~CBalancePage() = default;

void CBalancePage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_loansButton = CreateControl<NVelLib::CButton>("LOB_kredite", "CButton");
    // The connection is not kept for a later disconnect, so the handler relies on this token to
    // ignore a click once the page is gone.
    const std::weak_ptr<void> alive = AliveToken();
    m_loansButton->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            OnLoansButton();
    });
    m_info = std::make_unique<CBaseControl>();
    m_info->SetupFromFile(GetRoot(), INFO_SCREEN);
    // Each row's name comes from the booking the row shows, so that a name and its figures agree.
    for (int k = 0; k < COLUMNS - 1; ++k)
        NInterfaceParts::SetText(m_info->CreateControl(FormatText("LOB_Kat_%02d", k), "CTextBox"),
                                 LoadText(BookingNameKey(COLUMN_BOOKING[k])));
    // The screen counts its rows from 1 and the array from 0: "LOB_Row1_00" lands in m_cells[0][0]
    // and "LOB_Row2_05" in m_cells[5][1].
    for (int row = 1; row <= 2; ++row)
        for (int k = 0; k < COLUMNS; ++k)
            m_cells[k][row - 1] =
                CreateControl<NVelLib::CTextBoxEx>(FormatText("LOB_Row%i_%02d", row, k), "CTextBoxEx");
    m_loans = std::make_unique<CLoansPage>();
    m_loans->Create(GetRoot());
    // A placeholder control on the page gives the position for both sub-screens, so moving it in
    // the screen file moves them together.
    NVelLib::CPoint at;
    CreateControl("LOB_Posider", "CDrawable")->Pos(at);
    m_info->SetPos(at);
    m_loans->SetPos(at);
    // This takes effect because m_view is still -1; it sets the captions and fills the cells too.
    SetView(0);
}

// The number in the key is the booking's own value, not its row on the page, so reordering
// COLUMN_BOOKING keeps each name with its figures.
std::string CBalancePage::BookingNameKey(NBooking::EBooking booking)
{
    return FormatText("IDT_LOB_KAT_%02u", static_cast<unsigned>(booking));
}

void CBalancePage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

// The sub-screens were created under this page's root, so they are destroyed before the base class
// resets.
void CBalancePage::Reset()
{
    for (auto& column : m_cells)
        column[0] = column[1] = nullptr;
    m_loansButton = nullptr;
    if (m_info) {
        m_info->Destroy();
        m_info.reset();
    }
    if (m_loans) {
        m_loans->Destroy();
        m_loans.reset();
    }
    // Without this a later Create would find view 0 already current, and SetView(0) would return
    // without setting anything.
    m_view = -1;
    CBaseControl::Reset();
}

void CBalancePage::OnShow()
{
    // Only the current view's sub-screen is shown; both lie at the same position and would
    // otherwise cover each other.
    if (m_view == 0 && m_info)
        m_info->Show(true);
    else if (m_view == 1 && m_loans)
        m_loans->Show(true);
}

void CBalancePage::OnHide()
{
    if (m_view == 0 && m_info)
        m_info->Show(false);
    else if (m_view == 1 && m_loans)
        m_loans->Show(false);
}

void CBalancePage::SetView(int view)
{
    // Asking for the current view does nothing, not even an update. A call before Create ends here
    // too, as the sub-screens used below do not exist yet.
    if (view == m_view || view == -1 || GetRoot() == nullptr)
        return;
    const bool loans = view == 1;
    NInterfaceParts::SetText(CreateControl("LOB_Cap_01", "CTextBox"),
                             LoadText(loans ? "IDTM_LOB_KREDIT" : "IDTM_LOB_BILANZ"));
    m_info->Show(!loans);
    m_loans->Show(loans);
    // The view is stored before Update runs, because Update chooses what to fill by it.
    m_view = view;
    NInterfaceParts::SetText(CreateControl("LOB_Cap_Row1", "CTextBox"),
                             LoadText(loans ? "IDTM_LOB_KREDIT_BETRAG" : "IDTM_LOB_LETZTE_TAGE"));
    NInterfaceParts::SetText(CreateControl("LOB_Cap_Row2", "CTextBox"),
                             LoadText(loans ? "IDTM_LOB_KREDIT_DATUM" : "IDTM_LOB_PROGNOSE"));
    if (NVelLib::CDrawable* clock = FindNamedChild("LOB_Uhr"))
        clock->Show(loans);
    if (NVelLib::CDrawable* gold = FindNamedChild("LOB_Gold"))
        gold->Show(!loans);
    NInterfaceParts::SetText(m_loansButton, LoadText(loans ? "IDTM_LOB_BILANZ_MAIN" : "IDTM_LOB_KREDITE"));
    // In the loans view the button leads back to the balance, so it must work even when no loan
    // runs. In the balance view UpdateBalance decides.
    if (loans)
        m_loansButton->Enable(true);
    Update();
    NOrvane::Log().Write(1, FormatText("Logbook: balance view %d\n", view));
}

void CBalancePage::OnLoansButton()
{
    SetView(m_view == 0 ? 1 : 0);
}

// The row comes first here but second in the array; row 0 holds the last days and row 1 the
// forecast while the balance is shown.
void CBalancePage::SetCell(int row, int column, const std::u16string& text)
{
    NInterfaceParts::SetText(m_cells[column][row], text);
}

void CBalancePage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    if (m_view == 0)
        UpdateBalance();
    else if (m_view == 1)
        UpdateLoans();
}

void CBalancePage::UpdateBalance()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return;
    const CTraderAccount& account = player->GetAccount();
    std::int32_t past = 0;
    std::int32_t forecast = 0;
    // The 13 bookings fill columns 0 to 12, and the last column, 13, is kept for the totals
    // written after the loop.
    for (int k = 0; k < COLUMNS - 1; ++k) {
        const NBooking::EBooking booking = COLUMN_BOOKING[k];
        const std::int32_t p = account.GetPastTotal(booking);
        const std::int32_t f = account.GetForecast(booking);
        SetCell(0, k, NumberGroupedText(p));
        SetCell(1, k, NumberGroupedText(f));
        NOrvane::Log().Write(1, FormatText("Logbook: balance row %d, booking %u \"%s\": last days %d, forecast %d\n", k,
                                           static_cast<unsigned>(booking),
                                           NVelLib::WStringToString(LoadText(BookingNameKey(booking)), 65001).c_str(),
                                           int(p), int(f)));
        past = CTraderAccount::SaturatedAdd(past, p);
        forecast = CTraderAccount::SaturatedAdd(forecast, f);
    }
    SetCell(0, COLUMNS - 1, FormatGoldInText(past, false));
    SetCell(1, COLUMNS - 1, FormatGoldInText(forecast, false));
    CEventIterator it;
    it.Reset(EVENT_LOAN);
    // One step of the iterator is enough, as the button only needs to know whether a loan event
    // exists, not how many.
    const bool loans = it.Next() != nullptr;
    m_loansButton->Enable(loans);
    NOrvane::Log().Write(1, FormatText("Logbook: balance last days %d, forecast %d, loans %s\n", int(past),
                                       int(forecast), loans ? "running" : "none"));
}

void CBalancePage::UpdateLoans()
{
    // The loans page is updated first, since the total and the entry count read below come from
    // it.
    m_loans->Update();
    SetCell(0, COLUMNS - 1, FormatGoldInText(m_loans->GetTotal(), false));
    // The balance view leaves its forecast total in this cell; emptying it keeps that figure from
    // standing beside the loans.
    SetCell(1, COLUMNS - 1, std::u16string());
    NOrvane::Log().Write(
        1, FormatText("Logbook: loans %d, total %d\n", int(m_loans->Entries().size()), int(m_loans->GetTotal())));
}
