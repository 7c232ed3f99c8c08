#include "Simulation/Events/Letters/CLetterHostile.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterHostile>();

}  // namespace

CLetterBase* CLetterHostile::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterHostile::Create : received invalid create data class");
    auto* letter = new CLetterHostile(handle);
    letter->m_nation = d.nation;
    const CHaendler* player = GetPlayerHandle().Resolve();
    letter->PostFromTown(player != nullptr ? player->GetHomeTown() : CStadtHandle(), GetPlayerHandle());
    return letter;
}

void CLetterHostile::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_HOSTILE_TEXT");
}

void CLetterHostile::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_LETTER_HOSTILE_HDR", {NationName(m_nation)});
}

void CLetterHostile::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nation);
}

void CLetterHostile::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nation = stream.ReadU8();
}
