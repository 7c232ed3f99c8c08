#include "Simulation/Events/Letters/CChroniclePirateAttackTrader.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateAttackTrader>();

}  // namespace

CLetterBase* CChroniclePirateAttackTrader::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateAttackTrader::Create : received invalid create data class");
    const CKonvoi* pirate = d.pirate.Resolve();
    const CKonvoi* attacked = d.attacked.Resolve();
    if (pirate == nullptr || attacked == nullptr)
        Fail("CChroniclePirateAttackTrader::Create : Bad handles");
    auto* entry = new CChroniclePirateAttackTrader(handle);
    // Without an owning island or an owning trader the pirate and the town stay unknown.
    if (const CPiratesIsland* island = pirate->GetOwnerIsland().Resolve())
        entry->m_pirate = island->NameIndex;
    if (const CHaendler* trader = attacked->GetOwnerTrader().Resolve())
        entry->m_town = trader->GetHomeTown();
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateAttackTrader::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PIRATE_ATTACK_TRADER", {Name(CNames::KIND_PIRATE, m_pirate), TownName(m_town)});
}

void CChroniclePirateAttackTrader::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_ATTACK_TRADER_HDR");
}

void CChroniclePirateAttackTrader::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteHandle(m_town);
}

void CChroniclePirateAttackTrader::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
