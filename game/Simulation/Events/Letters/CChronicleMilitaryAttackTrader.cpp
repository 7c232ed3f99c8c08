/*
 * Reduces the two convoys to their nation numbers at creation, so the text can be built later
 * without either convoy still existing.
 */
#include "Simulation/Events/Letters/CChronicleMilitaryAttackTrader.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CChronicleMilitaryAttackTrader::Fill(const CreateData& d)
{
    const CKonvoi* a = d.convoyA.Resolve();
    const CKonvoi* b = d.convoyB.Resolve();
    // Both pointers are dereferenced below, so Refuse must not return.
    if (a == nullptr || b == nullptr)
        Refuse("Bad convoy handle");
    m_nationA = a->Nation;
    m_nationB = b->Nation;
    PostChronicle();
}

void CChronicleMilitaryAttackTrader::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_MILITARY_ATTACK_TRADER", {NationName(m_nationA), NationName(m_nationB)});
}

void CChronicleMilitaryAttackTrader::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_MILTARY_ATTACK_TRADER_HDR");
}
