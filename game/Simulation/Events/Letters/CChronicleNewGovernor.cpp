/*
 * Copies the governor's name ids and the town's nation at creation, while the town's own name is
 * looked up when the subject is built.
 */
#include "Simulation/Events/Letters/CChronicleNewGovernor.h"

#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

// The governor is the town character of type 1.
constexpr std::uint32_t NPC_GOVERNOR = 1;

}  // namespace

void CChronicleNewGovernor::Fill(const CreateData& d)
{
    const CStadt* town = d.town.Resolve();
    // A bad town handle also leaves the governor null, so the one check below covers both failures
    // and town can be used after it.
    const CNPC* governor = town != nullptr ? town->FindNPCOfType(NPC_GOVERNOR) : nullptr;
    if (governor == nullptr)
        Fail("CChronicleNewGovernor::Create - Bad town handle or no gov present");
    m_town = town->GetHandle();
    m_nation = town->GetNation();
    // Copied ids keep this governor's name in the entry after a later change of office.
    m_firstName = governor->GetFirstNameId();
    m_lastName = governor->GetLastNameId();
    PostChronicle();
}

void CChronicleNewGovernor::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_NEW_GOVERNOR", {NationName(m_nation), FullName(m_firstName, m_lastName)});
}

void CChronicleNewGovernor::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_NEW_GOVERNOR_HDR", {TownName(m_town)});
}
