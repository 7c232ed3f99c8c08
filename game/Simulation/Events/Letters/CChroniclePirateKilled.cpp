#include "Simulation/Events/Letters/CChroniclePirateKilled.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateKilled>();

}  // namespace

CLetterBase* CChroniclePirateKilled::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateKilled::Create : received invalid create data class");
    if (d.pirate >= 30 || d.nation >= 4)
        Fail("CChroniclePirateKilled::Create : received invalid pirate id");
    auto* entry = new CChroniclePirateKilled(handle);
    entry->m_pirate = d.pirate;
    const CHaendler* trader = d.trader.Resolve();
    entry->m_killer = trader != nullptr && trader->IsInUse() ? trader->GetRank() : std::uint8_t(d.nation | 0x80);
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateKilled::GetText(std::u16string& text) const
{
    const std::u16string pirate = Name(CNames::KIND_PIRATE, m_pirate);
    if ((m_killer & 0x80) == 0)
        text = FillText("ID_CHRONICLES_PIRATE_DESTROYED_00", {RankText(m_killer), PlayerName(), pirate});
    else
        text = FillText(FormatIndexedName("ID_CHRONICLES_PIRATE_DESTROYED_%02d", m_killer & 0x7f, 0), {pirate});
}

void CChroniclePirateKilled::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_PIRATE_DESTROYED_HDR");
}

void CChroniclePirateKilled::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_killer);
}

void CChroniclePirateKilled::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_killer = stream.ReadU8();
}
