#include "Simulation/Events/Letters/CChronicleAnnexation.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleAnnexation>();

}  // namespace

CLetterBase* CChronicleAnnexation::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleAnnexation::Create : received invalid create data class");
    if (d.formerNation > 3 || d.newNation > 3)
        Fail("CChronicleAnnexation::Create : received invalid nation id(s)");
    if (d.town.Resolve() == nullptr)
        Fail("CChronicleAnnexation::Create : received invalid town handle");
    auto* entry = new CChronicleAnnexation(handle);
    entry->m_town = d.town;
    entry->m_formerNation = d.formerNation;
    entry->m_newNation = d.newNation;
    entry->m_rank = PlayerRank();
    entry->m_seatTown = d.seatTown;
    // The annexation has changed the town's nation already, so it counts for the new nation.
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        if (town->GetNation() == d.formerNation)
            entry->m_formerTowns = std::uint8_t(entry->m_formerTowns + 1);
        else if (town->GetNation() == d.newNation)
            entry->m_newTowns = std::uint8_t(entry->m_newTowns + 1);
    }
    entry->m_governorFirstName = d.governorFirstName;
    entry->m_governorLastName = d.governorLastName;
    entry->PostChronicle();
    return entry;
}

void CChronicleAnnexation::GetText(std::u16string& text) const
{
    const std::u16string town = TownName(m_town);
    const std::u16string former = NationName(m_formerNation);
    const std::u16string annexing = NationName(m_newNation);
    const std::u16string player = PlayerName();
    const std::u16string rank = Name(CNames::KIND_RANK, m_rank);
    const std::u16string newTowns = Grouped(m_newTowns);
    if (m_formerTowns > 1)
        text = FillText("ID_CHRONICLES_TOWN_ANNEX_00",
                        {rank, player, annexing, town, annexing, newTowns, former, Grouped(m_formerTowns)});
    else
        text = FillText("ID_CHRONICLES_TOWN_ANNEX_01", {rank, player, annexing, town, annexing, newTowns, former});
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

void CChronicleAnnexation::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_formerNation);
    stream.WriteU8(m_newNation);
    stream.WriteU8(m_formerTowns);
    stream.WriteU8(m_newTowns);
    stream.WriteU8(m_rank);
    stream.WriteU8(m_governorFirstName);
    stream.WriteU8(m_governorLastName);
    stream.WriteHandle(m_seatTown);
}

void CChronicleAnnexation::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_formerNation = stream.ReadU8();
    m_newNation = stream.ReadU8();
    m_formerTowns = stream.ReadU8();
    m_newTowns = stream.ReadU8();
    m_rank = stream.ReadU8();
    m_governorFirstName = stream.ReadU8();
    m_governorLastName = stream.ReadU8();
    m_seatTown = CStadtHandle();
    stream.ReadHandle(m_seatTown);
}
