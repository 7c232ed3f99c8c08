/*
 * Follows each convoy to its owner at creation: the pirate convoy to its island's name index, the
 * attacked one to its trader's home town.
 */
#include "Simulation/Events/Letters/CChroniclePirateAttackTrader.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

void CChroniclePirateAttackTrader::Fill(const CreateData& d)
{
    const CKonvoi* pirate = d.pirate.Resolve();
    const CKonvoi* attacked = d.attacked.Resolve();
    // Both convoys are required, whereas a missing owner is tolerated below.
    if (pirate == nullptr || attacked == nullptr)
        Refuse("Bad handles");
    // Without an owning island or an owning trader the pirate and the town stay unknown.
    if (const CPiratesIsland* island = pirate->GetOwnerIsland().Resolve())
        m_pirate = island->NameIndex;
    if (const CHaendler* trader = attacked->GetOwnerTrader().Resolve())
        m_town = trader->GetHomeTown();
    PostChronicle();
}

void CChroniclePirateAttackTrader::GetText(std::u16string& text) const
{
    // With no owner found, Name receives the default 255 and TownName a default handle.
    text = FillText("ID_CHRONICLES_PIRATE_ATTACK_TRADER", {Name(CNames::KIND_PIRATE, m_pirate), TownName(m_town)});
}

void CChroniclePirateAttackTrader::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ATTACK_TRADER_HDR");
}
