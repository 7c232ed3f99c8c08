#include "Simulation/Events/Letters/CChronicleNewStorm.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNewStorm>();

}  // namespace

CLetterBase* CChronicleNewStorm::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNewStorm::Create : received invalid create data class");
    auto* entry = new CChronicleNewStorm(handle);
    entry->m_region = d.region;
    entry->PostChronicle();
    return entry;
}

void CChronicleNewStorm::GetText(std::u16string& text) const
{
    text = LoadText(m_region != 0 ? "ID_CHRONICLES_NEW_STORM_SW" : "ID_CHRONICLES_NEW_STORM_NE");
}

void CChronicleNewStorm::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_NEW_STORM_HDR");
}

void CChronicleNewStorm::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_region);
}

void CChronicleNewStorm::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_region = stream.ReadU8();
}
