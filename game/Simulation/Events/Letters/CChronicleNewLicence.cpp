#include "Simulation/Events/Letters/CChronicleNewLicence.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNewLicence>();

}  // namespace

CLetterBase* CChronicleNewLicence::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNewLicence::Create : received invalid create data class");
    if (d.town.Resolve() == nullptr)
        Fail("CChronicleNewLicence::Create : received invalid town handle");
    auto* entry = new CChronicleNewLicence(handle);
    entry->m_town = d.town;
    entry->m_rank = PlayerRank();
    entry->PostChronicle();
    return entry;
}

void CChronicleNewLicence::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_NEW_LICENCE", {Name(CNames::KIND_RANK, m_rank), PlayerName(), TownName(m_town)});
}

void CChronicleNewLicence::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_LICENCE_HDR");
}

void CChronicleNewLicence::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_rank);
}

void CChronicleNewLicence::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_rank = stream.ReadU8();
}
