#include "Simulation/Events/Letters/CLetterTownFull.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterTownFull>();

}  // namespace

CLetterBase* CLetterTownFull::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterTownFull::Create : received invalid create data class");
    auto* letter = new CLetterTownFull(handle);
    letter->m_town = d.town;
    letter->PostFromTown(d.town, GetPlayerHandle());
    return letter;
}

void CLetterTownFull::GetText(std::u16string& text) const
{
    text = FillText("ID_LETTER_TOWNFULL_TEXT", {TownName(m_town)});
}

void CLetterTownFull::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_LETTER_TOWNFULL_HDR", {TownName(m_town)});
}

void CLetterTownFull::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
}

void CLetterTownFull::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
