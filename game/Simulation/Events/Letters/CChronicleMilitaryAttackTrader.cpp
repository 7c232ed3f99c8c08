#include "Simulation/Events/Letters/CChronicleMilitaryAttackTrader.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleMilitaryAttackTrader>();

}  // namespace

CLetterBase* CChronicleMilitaryAttackTrader::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleMilitaryAttackTrader::Create : received invalid create data class");
    const CKonvoi* a = d.convoyA.Resolve();
    const CKonvoi* b = d.convoyB.Resolve();
    if (a == nullptr || b == nullptr)
        Fail("CChronicleMilitaryAttackTrader::Create : Bad convoy handle");
    auto* entry = new CChronicleMilitaryAttackTrader(handle);
    entry->m_nationA = a->Nation;
    entry->m_nationB = b->Nation;
    entry->PostChronicle();
    return entry;
}

void CChronicleMilitaryAttackTrader::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_MILITARY_ATTACK_TRADER", {NationName(m_nationA), NationName(m_nationB)});
}

void CChronicleMilitaryAttackTrader::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_MILTARY_ATTACK_TRADER_HDR");
}

void CChronicleMilitaryAttackTrader::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nationA);
    stream.WriteU8(m_nationB);
}

void CChronicleMilitaryAttackTrader::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nationA = stream.ReadU8();
    m_nationB = stream.ReadU8();
}
