/*
 * Freezes the facts of a building loss when the letter is filed and turns them into text when it
 * is read. Fill stores the count, the town's nation and its viceroy's name ids and posts the
 * letter to the player. GetText works from these stored values and the sender's name, so a later
 * change of viceroy or nation does not alter the letter.
 */
#include "Simulation/Events/Letters/CLetterBuildingLost.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

constexpr std::uint32_t NPC_VICEROY = 2;

// The nation's towns that take part in its life (town flag bit 0).
std::uint32_t CountValidTowns(std::uint8_t nation)
{
    const CNation* object = g_Welt.GetNation(nation);
    if (object == nullptr)
        return 0;
    std::uint32_t count = 0;
    // Handles that no longer resolve are skipped like towns without the flag, so the list may hold
    // stale entries.
    for (CObjectHandle h : object->GetTowns())
        if (const CStadt* town = CStadtHandle(h).Resolve(); town != nullptr && (town->GetFlags() & 1) != 0)
            ++count;
    return count;
}

// The first viceroy in the character chain who serves the nation (the nation of its town).
const CNPC* FindViceroy(std::uint8_t nation)
{
    const CNPCHandler& npcs = GetNPCHandler();
    for (const CNPC* npc = npcs.GetFirst(); npc != nullptr; npc = npcs.GetNext(npc)) {
        const CStadt* town = npc->GetTown().Resolve();
        if (npc->GetType() == NPC_VICEROY && town != nullptr && town->GetNation() == nation)
            return npc;
    }
    return nullptr;
}

}  // namespace

void CLetterBuildingLost::Fill(const CreateData& d)
{
    m_count = d.count;
    const CStadt* town = d.town.Resolve();
    // 255 stands for no nation when the town does not resolve; the lookups below then run with 255
    // too.
    m_nation = town != nullptr ? town->GetNation() : 255;
    m_nationWithoutTowns = CountValidTowns(m_nation) == 0 ? 1 : 0;
    // Without a viceroy both name ids keep their default of 255.
    if (const CNPC* viceroy = FindViceroy(m_nation)) {
        m_viceroyFirstName = viceroy->GetFirstNameId();
        m_viceroyLastName = viceroy->GetLastNameId();
    }
    PostFromTown(d.town, GetPlayerHandle());
}

void CLetterBuildingLost::GetText(std::u16string& text) const
{
    std::u16string town;
    GetSenderName(town);
    const std::u16string nation = NationName(m_nation);
    text = FillText("ID_LETTER_BUILDING_LOST_00", {nation, town, Grouped(m_count)});
    text += LoadText(m_nationWithoutTowns != 0 ? "ID_LETTER_BUILDING_LOST_02" : "ID_LETTER_BUILDING_LOST_01");
    text += FillText("ID_LETTER_BUILDING_LOST_03", {Name(CNames::KIND_FIRST_NAME, m_viceroyFirstName),
                                                    Name(CNames::KIND_LAST_NAME, m_viceroyLastName), nation});
}

void CLetterBuildingLost::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_BUILDING_LOST_HDR");
}
