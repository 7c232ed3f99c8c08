#include "Simulation/Events/Letters/CChronicleIndiansAttackTown.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleIndiansAttackTown>();

}  // namespace

CLetterBase* CChronicleIndiansAttackTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleIndiansAttackTown::Create : received invalid create data class");
    if (d.town.Resolve() == nullptr)
        Fail("CChronicleIndiansAttackTown::Create : Bad handles");
    auto* entry = new CChronicleIndiansAttackTown(handle);
    entry->m_town = d.town;
    entry->m_count = d.count;
    entry->PostChronicle();
    return entry;
}

void CChronicleIndiansAttackTown::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_INDIANS_RAID_TOWN", {Grouped(std::int32_t(m_count))});
}

void CChronicleIndiansAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_INDIANS_RAID_TOWN_HDR", {TownName(m_town)});
}

void CChronicleIndiansAttackTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU32(m_count);
}

void CChronicleIndiansAttackTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_count = version > 1014 ? stream.ReadU32() : 0;
}
