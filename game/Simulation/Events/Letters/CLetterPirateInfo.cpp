/*
 * Records a captain's findings at filing and words them when read; the captain's name serves as
 * the subject.
 */
#include "Simulation/Events/Letters/CLetterPirateInfo.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterPirateInfo::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Refuse("received invalid convoy handle");
    m_gold = d.gold;
    m_count = d.count;
    m_active = d.active;
    // A convoy may have no captain; both name ids then keep 255.
    if (const CCaptain* captain = convoy->GetCaptain()) {
        m_firstName = captain->FirstName;
        m_lastName = captain->LastName;
    }
    PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
}

void CLetterPirateInfo::GetText(std::u16string& text) const
{
    std::u16string gold;
    FormatGold(gold, m_gold);
    // Without gold the date is left blank too; its place in the list is still filled so that the
    // last value keeps its position.
    const std::u16string date = m_gold == NO_GOLD ? std::u16string() : DateTextShort(PackedDate(GetDate()));
    text = FillText("ID_HANDELSROUTE_PIRATEN_TEXT",
                    {Decimal(m_count), gold, date,
                     LoadText(m_active != 0 ? "ID_HANDELSROUTE_PIRATEN_AKTIV" : "ID_HANDELSROUTE_PIRATEN_VERSENKT")});
}

void CLetterPirateInfo::GetSubject(std::u16string& subject) const
{
    subject = FullName(m_firstName, m_lastName);
}
