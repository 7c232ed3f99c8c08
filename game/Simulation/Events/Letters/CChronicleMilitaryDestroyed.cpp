#include "Simulation/Events/Letters/CChronicleMilitaryDestroyed.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleMilitaryDestroyed>();

}  // namespace

CLetterBase* CChronicleMilitaryDestroyed::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleMilitaryDestroyed::Create : received invalid create data class");
    const CKonvoi* a = d.convoyA.Resolve();
    const CKonvoi* b = d.convoyB.Resolve();
    if (a == nullptr || b == nullptr)
        Fail("CChronicleMilitaryDestroyed::Create : Bad convoy handle");
    auto* entry = new CChronicleMilitaryDestroyed(handle);
    entry->m_nationA = a->Nation;
    entry->m_nationB = b->Nation;
    entry->m_addition = d.addition;
    entry->PostChronicle();
    return entry;
}

void CChronicleMilitaryDestroyed::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_MILITARY_DESTROYED", {NationName(m_nationA), NationName(m_nationB)});
    if (m_addition != 0)
        text += FillText("ID_CHRONICLES_MILITARY_DESTROYED_ADD", {NationName(m_nationB)});
}

void CChronicleMilitaryDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_MILITARY_DESTROYED_HDR");
}

void CChronicleMilitaryDestroyed::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nationA);
    stream.WriteU8(m_nationB);
}

void CChronicleMilitaryDestroyed::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nationA = stream.ReadU8();
    m_nationB = stream.ReadU8();
    m_addition = 0;
}
