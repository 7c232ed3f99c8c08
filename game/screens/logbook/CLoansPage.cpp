/*
 * Keeps one row for each loan event in the event queue and adds up their balance. A row stores
 * only the event's handle as its id and a seen mark; FillEntry and GetTotal look the loan up again
 * through LoanOf each time, so no loan pointer is held between calls. Update marks the rows whose
 * loans still exist and removes the others.
 */
#include "screens/logbook/CLoansPage.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventLoan.h"
#include "Simulation/Events/CEventSystem.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CSlider.h"
#include "Src/CDrawable.h"

#include <vector>

namespace {

// The in-text symbols of a loan's side.
constexpr std::uint32_t SYMBOL_PLUS = 17;
constexpr std::uint32_t SYMBOL_MINUS = 18;

}  // namespace

CLoansPage::CLoansPage() = default;

CLoansPage::~CLoansPage() = default;

void CLoansPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_bar = CreateControl<NVelLib::CSlider>("LOB_Scrollbar", "CSlider");
    m_area = CreateControl<CScrollObject>("LOB_ScrollDrawable", "CScrollObject");
    SetListLayout(0, NVelLib::CPoint(0, 0), false, 0, false);
    AttachScrollbar(m_area, m_bar);
    m_template = NLogbookParts::LoadEntryTemplate(ROW_SCREEN, GetRoot());
    SetEntryTemplate(m_template);
    // Comes last because adding rows needs the template and the attached scroll area.
    Update();
}

void CLoansPage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CLoansPage::Reset()
{
    m_template = nullptr;
    m_bar = nullptr;
    m_area = nullptr;
    CScrollListControl::Reset();
}

const CEventLoan* CLoansPage::LoanOf(std::int32_t id)
{
    CEventBase* e = g_EventSystem.GetEvent(CObjectHandle(std::uint32_t(id)));
    // The class is checked before the cast, so a handle that leads to another kind of event also
    // gives null.
    return e != nullptr && e->GetClassId() == EVENT_LOAN ? static_cast<const CEventLoan*>(e) : nullptr;
}

void CLoansPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    // Every mark is cleared first; a row still unmarked after the walk over the events has lost
    // its loan.
    for (CScrollListEntry* e : Entries())
        static_cast<CLoanEntryRecord*>(e)->seen = false;
    CEventIterator it;
    it.Reset(EVENT_LOAN);
    while (it.Next() != nullptr) {
        const auto id = std::int32_t(it.GetHandle().GetValue());
        if (auto* row = static_cast<CLoanEntryRecord*>(EntryById(id))) {
            row->seen = true;
            continue;
        }
        auto* record = new CLoanEntryRecord;
        record->seen = true;
        // The list keeps the record if it accepts it; otherwise it is deleted here.
        if (!AddEntry(id, record, true, false))
            delete record;
    }
    std::vector<std::int32_t> gone;
    for (const CScrollListEntry* e : Entries())
        if (!static_cast<const CLoanEntryRecord*>(e)->seen)
            gone.push_back(e->id);
    // Removal waits until the walk over Entries() is done, since it changes that list.
    for (std::int32_t id : gone)
        RemoveEntry(id, false);
    Refresh();
}

void CLoansPage::SortEntries()
{
}

void CLoansPage::FillEntry(CScrollListEntry* entry)
{
    const CEventLoan* loan = LoanOf(entry->id);
    // If the loan has ended since the last Update, the row keeps its present texts until it is
    // removed.
    if (loan == nullptr)
        return;
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOB_Kreditwert"), FormatNumber(loan->amountDue, true));
    // The sign follows the player's side: minus if the player is the debtor, plus otherwise, the
    // same test as in GetTotal.
    const bool taken = loan->debtor == GetPlayerHandle();
    NInterfaceParts::SetText(
        FindEntryControl(entry->id, "LOB_Kreditgeber"),
        FillText("IDTM_LOB_GELDGEBER", {InTextSymbol(taken ? SYMBOL_MINUS : SYMBOL_PLUS), TownNameText(loan->town)}));
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOB_Zahltag"), DateTextShort(PackedDate(loan->dueTime)));
}

std::int32_t CLoansPage::GetTotal() const
{
    std::int32_t total = 0;
    const CHaendlerHandle player = GetPlayerHandle();
    // A loan of 5000 given and one of 2000 taken make 5000 - 2000 = 3000. The sum runs over the
    // rows, so a new loan counts only once Update has listed it, and a row whose loan is gone adds
    // nothing.
    for (const CScrollListEntry* e : Entries())
        if (const CEventLoan* loan = LoanOf(e->id))
            total = CTraderAccount::SaturatedAdd(total, loan->debtor == player ? -loan->amountDue : loan->amountDue);
    return total;
}
