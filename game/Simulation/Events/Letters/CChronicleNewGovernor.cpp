#include "Simulation/Events/Letters/CChronicleNewGovernor.h"

#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNewGovernor>();

// The governor is the town character of type 1.
constexpr std::uint32_t NPC_GOVERNOR = 1;

}  // namespace

CLetterBase* CChronicleNewGovernor::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNewGovernor::Create : received invalid create data class");
    const CStadt* town = d.town.Resolve();
    const CNPC* governor = town != nullptr ? town->FindNPCOfType(NPC_GOVERNOR) : nullptr;
    if (governor == nullptr)
        Fail("CChronicleNewGovernor::Create - Bad town handle or no gov present");
    auto* entry = new CChronicleNewGovernor(handle);
    entry->m_town = town->GetHandle();
    entry->m_nation = town->GetNation();
    entry->m_firstName = governor->GetFirstNameId();
    entry->m_lastName = governor->GetLastNameId();
    entry->PostChronicle();
    return entry;
}

void CChronicleNewGovernor::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_NEW_GOVERNOR", {NationName(m_nation), FullName(m_firstName, m_lastName)});
}

void CChronicleNewGovernor::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_NEW_GOVERNOR_HDR", {TownName(m_town)});
}

void CChronicleNewGovernor::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nation);
    stream.WriteU8(m_firstName);
    stream.WriteU8(m_lastName);
    stream.WriteHandle(m_town);
}

void CChronicleNewGovernor::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nation = stream.ReadU8();
    m_firstName = stream.ReadU8();
    m_lastName = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
