#include "Simulation/Events/Letters/CChroniclePirateWins.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePirateWins>();

}  // namespace

CLetterBase* CChroniclePirateWins::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChroniclePirateWins::Create : received invalid create data class");
    if (d.pirate >= 30)
        Fail("CChroniclePirateWins::Create : received invalid pirate id");
    if (d.nation >= 4)
        Fail("CChroniclePirateWins::Create : received invalid nation id");
    auto* entry = new CChroniclePirateWins(handle);
    entry->m_pirate = d.pirate;
    entry->m_nation = d.nation;
    entry->PostChronicle();
    return entry;
}

void CChroniclePirateWins::GetText(std::u16string& text) const
{
    text = FillText(FormatIndexedName("ID_CHRONIK_PIRAT_VERSENKT%d", m_nation, 0), {Name(CNames::KIND_LAST_NAME, m_pirate)});
}

void CChroniclePirateWins::GetSubject(std::u16string& subject) const
{
    subject.clear();
}

void CChroniclePirateWins::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_nation);
}

void CChroniclePirateWins::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_nation = stream.ReadU8();
}
