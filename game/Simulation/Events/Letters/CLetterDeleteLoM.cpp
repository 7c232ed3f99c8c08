/*
 * Builds the notice from two kinds of data. Name ids, rank, variant and target nation are copied
 * by Fill and stay as they were, while the issuing nation and the town's name are looked up each
 * time GetText runs.
 */
#include "Simulation/Events/Letters/CLetterDeleteLoM.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

std::u16string NationText(std::uint32_t nation)
{
    return LoadText(FormatIndexedName("ID_NATION_%d", std::int32_t(nation), 0));
}

}  // namespace

void CLetterDeleteLoM::Fill(const CreateData& d)
{
    const CHaendler* trader = d.trader.Resolve();
    // A handle can resolve to a trader that is not in use, so both are tested before the name is
    // read.
    if (trader == nullptr || !trader->IsInUse())
        Fail("CLetterDeleteLoM : received invalid trader handle on creation");
    m_firstName = trader->GetFirstNameId();
    m_lastName = trader->GetLastNameId();
    m_rank = trader->GetRank();
    m_variant = d.variant;
    m_nation = d.nation;
    m_town = d.town;
    PostFromTown(d.town, d.trader);
}

void CLetterDeleteLoM::GetText(std::u16string& text) const
{
    // The letter is sent from a town of the issuing nation, so the sending town's nation issued
    // the letter of marque.
    const CStadt* sender = GetSenderKind() == LETTER_SENDER_TOWN ? CStadtHandle(GetSenderValue()).Resolve() : nullptr;
    // Stays empty when the sender is no town or no longer resolves.
    const std::u16string issuer = sender != nullptr ? NationText(sender->GetNation()) : std::u16string();
    const std::u16string target = NationText(m_nation);
    const std::u16string first = Name(CNames::KIND_FIRST_NAME, m_firstName);
    const std::u16string last = Name(CNames::KIND_LAST_NAME, m_lastName);
    // Text 01 takes the target nation twice, seven values against six, so each text needs its own
    // list.
    if (m_variant != 0)
        text = FillText("ID_LETTER_DELETE_LOM_TEXT_01",
                        {RankText(m_rank), first, last, issuer, target, target, TownName(m_town)});
    else
        text =
            FillText("ID_LETTER_DELETE_LOM_TEXT_00", {RankText(m_rank), first, last, issuer, target, TownName(m_town)});
}

void CLetterDeleteLoM::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_DELETE_LOM_SUBJECT");
}
