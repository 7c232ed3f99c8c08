/*
 * Records an annexation as a snapshot and words it later. Fill checks its input, stores the ids,
 * counts both nations' towns and takes the player's rank, then posts the entry. GetText and
 * GetSubject work from those stored values, so later changes of ownership or rank don't alter the
 * figures; only the names are looked up when the text is built.
 */
#include "Simulation/Events/Letters/CChronicleAnnexation.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

void CChronicleAnnexation::Fill(const CreateData& d)
{
    // Nation ids run from 0 to 3, so the 255 that CreateData starts with is refused too.
    if (d.formerNation > 3 || d.newNation > 3)
        Refuse("received invalid nation id(s)");
    if (d.town.Resolve() == nullptr)
        Refuse("received invalid town handle");
    m_town = d.town;
    m_formerNation = d.formerNation;
    m_newNation = d.newNation;
    m_rank = PlayerRank();
    m_seatTown = d.seatTown;
    // The annexation has changed the town's nation already, so it counts for the new nation.
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        // A nation that owned five towns counts 4 here, as the annexed one falls into the other
        // branch.
        if (town->GetNation() == d.formerNation)
            m_formerTowns = std::uint8_t(m_formerTowns + 1);
        else if (town->GetNation() == d.newNation)
            m_newTowns = std::uint8_t(m_newTowns + 1);
    }
    m_governorFirstName = d.governorFirstName;
    m_governorLastName = d.governorLastName;
    // Posted last, once every field is filled.
    PostChronicle();
}

void CChronicleAnnexation::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    const std::u16string former = NationName(m_formerNation);
    const std::u16string annexing = NationName(m_newNation);
    const std::u16string player = PlayerName();
    const std::u16string rank = Name(CNames::KIND_RANK, m_rank);
    const std::u16string newTowns = Grouped(m_newTowns);
    // The former nation's count is given only from two towns up: with 2 the text gets eight
    // values, with 1 or 0 it gets seven.
    if (m_formerTowns > 1)
        text = FillText("ID_CHRONICLES_TOWN_ANNEX_00",
                        {rank, player, annexing, town, annexing, newTowns, former, Grouped(m_formerTowns)});
    else
        text = FillText("ID_CHRONICLES_TOWN_ANNEX_01", {rank, player, annexing, town, annexing, newTowns, former});
    // A seat town that resolves takes precedence. Otherwise the governor's sentence needs both
    // name ids, and a 255 in either leaves the text without an addition.
    if (m_seatTown.Resolve() != nullptr)
        text += FillText("ID_CHRONICLES_TOWN_ANNEX_ADD_01",
                         {former, TownName(m_seatTown), Name(CNames::KIND_FIRST_NAME, m_governorFirstName),
                          Name(CNames::KIND_LAST_NAME, m_governorLastName)});
    else if (m_governorFirstName != 255 && m_governorLastName != 255)
        text += FillText("ID_CHRONICLES_TOWN_ANNEX_ADD_00", {Name(CNames::KIND_FIRST_NAME, m_governorFirstName),
                                                             Name(CNames::KIND_LAST_NAME, m_governorLastName), town});
}

void CChronicleAnnexation::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_TOWN_ANNEX_HDR", {TownName(m_town)});
}
