/*
 * Records the nations of two convoys and builds a body of one or two parts from them.
 */
#include "Simulation/Events/Letters/CChronicleMilitaryDestroyed.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CChronicleMilitaryDestroyed::Fill(const CreateData& d)
{
    const CKonvoi* a = d.convoyA.Resolve();
    const CKonvoi* b = d.convoyB.Resolve();
    if (a == nullptr || b == nullptr)
        Refuse("Bad convoy handle");
    m_nationA = a->Nation;
    m_nationB = b->Nation;
    // Any nonzero value makes GetText add the second part, which names the second nation alone.
    m_addition = d.addition;
    PostChronicle();
}

void CChronicleMilitaryDestroyed::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_MILITARY_DESTROYED", {NationName(m_nationA), NationName(m_nationB)});
    // Appended without a separator, so any space between the parts has to come from the texts
    // themselves.
    if (m_addition != 0)
        text += FillText("ID_CHRONICLES_MILITARY_DESTROYED_ADD", {NationName(m_nationB)});
}

void CChronicleMilitaryDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_MILITARY_DESTROYED_HDR");
}
