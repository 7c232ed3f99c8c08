/*
 * Finds out what kind of sender a script's source number means, then posts the letter to the
 * player from it. Texts and category are stored before posting.
 */
#include "Simulation/Events/Letters/CLetterMission.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

void CLetterMission::Fill(const CreateData& d)
{
    // The number is tried as each handle type in turn and the first that resolves wins; only then
    // can 0 to 3 mean a nation. So 2 with no such object is nation 2, while 4 fails.
    const CConvoyHandle convoy(CObjectHandle(d.source));
    const CCaptainHandle captain(CObjectHandle(d.source));
    const CStadtHandle town(CObjectHandle(d.source));
    const CNPCHandle npc(CObjectHandle(d.source));
    const bool fromConvoy = convoy.Resolve() != nullptr;
    const bool fromCaptain = !fromConvoy && captain.Resolve() != nullptr;
    const bool fromTown = !fromConvoy && !fromCaptain && town.Resolve() != nullptr;
    const bool fromNPC = !fromConvoy && !fromCaptain && !fromTown && npc.Resolve() != nullptr;
    // A letter without a sender would stand in no list and never expire.
    if (!fromConvoy && !fromCaptain && !fromTown && !fromNPC && d.source > 3)
        Fail("CLetterMission::Create - Invalid letter source!");
    m_body = d.body;
    m_subject = d.subject;
    m_category = d.category;
    const CHaendlerHandle player = GetPlayerHandle();
    if (fromConvoy)
        PostFromConvoy(convoy, player);
    else if (fromCaptain)
        PostFromCaptain(captain, player);
    else if (fromTown)
        PostFromTown(town, player);
    else if (fromNPC)
        PostFromNPC(npc, player);
    else
        PostFromNation(std::uint8_t(d.source), player);
}

void CLetterMission::SetText(const std::u16string& text)
{
    m_body = text;
    // Comes last, so the letter moves with its new body in place.
    Refile();
}

void CLetterMission::SetSubject(const std::u16string& subject)
{
    m_subject = subject;
}
