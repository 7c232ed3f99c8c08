#include "Simulation/Events/Letters/CLetterTreasureFound.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterTreasureFound>();

}  // namespace

CLetterBase* CLetterTreasureFound::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterTreasureFound::Create : received invalid convoy handle");
    auto* letter = new CLetterTreasureFound(handle);
    letter->m_gold = d.gold;
    letter->PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
    return letter;
}

void CLetterTreasureFound::GetText(std::u16string& text) const
{
    std::u16string sender;
    GetSenderName(sender);
    text = FillText("ID_LETTER_TREASURE_FOUND_TEXT", {sender, GoldInline(std::int32_t(m_gold))});
}

void CLetterTreasureFound::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_TREASURE_FOUND_SUBJECT");
}

void CLetterTreasureFound::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU32(m_gold);
}

void CLetterTreasureFound::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_gold = stream.ReadU32();
}
