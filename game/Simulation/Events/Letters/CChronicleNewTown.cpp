#include "Simulation/Events/Letters/CChronicleNewTown.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNewTown>();

}  // namespace

CLetterBase* CChronicleNewTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNewTown::Create : received invalid create data class");
    if (d.town.Resolve() == nullptr)
        Fail("CChronicleNewTown::Create : received invalid town handle");
    auto* entry = new CChronicleNewTown(handle);
    entry->m_town = d.town;
    entry->m_variant = d.variant;
    entry->m_rank = PlayerRank();
    entry->PostChronicle();
    return entry;
}

void CChronicleNewTown::GetText(std::u16string& text) const
{
    text = FillText(FormatIndexedName("ID_CHRONICLES_NEW_TOWN_%02d", m_variant, 0),
                    {Name(CNames::KIND_RANK, m_rank), PlayerName(), TownName(m_town)});
}

void CChronicleNewTown::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_TOWN_HDR");
}

void CChronicleNewTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_rank);
    stream.WriteU8(m_variant);
}

void CChronicleNewTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_rank = stream.ReadU8();
    m_variant = stream.ReadU8();
}
