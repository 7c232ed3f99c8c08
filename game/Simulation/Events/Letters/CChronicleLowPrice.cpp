#include "Simulation/Events/Letters/CChronicleLowPrice.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleLowPrice>();

}  // namespace

CLetterBase* CChronicleLowPrice::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleLowPrice::Create : received invalid create data class");
    if (d.town.Resolve() == nullptr)
        Fail("CChronicleLowPrice::Create : received invalid town handle");
    if (d.good >= 16)
        Fail("CChronicleLowPrice::Create : received invalid goods id");
    auto* entry = new CChronicleLowPrice(handle);
    entry->m_town = d.town;
    entry->m_good = d.good;
    entry->m_addition = d.addition;
    entry->PostChronicle();
    return entry;
}

void CChronicleLowPrice::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_LOWPRICE", {TownName(m_town), Name(CNames::KIND_GOOD, m_good)});
    if (m_addition != 0)
        text += LoadText("ID_CHRONICLES_LOWPRICE_ADD");
}

void CChronicleLowPrice::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_LOWPRICE_HDR");
}

void CChronicleLowPrice::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_good);
    stream.WriteU8(m_addition);
}

void CChronicleLowPrice::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_good = stream.ReadU8();
    m_addition = version > 1082 ? stream.ReadU8() : 0;
}
