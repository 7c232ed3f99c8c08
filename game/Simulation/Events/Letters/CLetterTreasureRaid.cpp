#include "Simulation/Events/Letters/CLetterTreasureRaid.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterTreasureRaid>();

}  // namespace

CLetterBase* CLetterTreasureRaid::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterTreasureRaid::Create : received invalid create data class");
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterTreasureRaid::Create : received invalid convoy handle");
    auto* letter = new CLetterTreasureRaid(handle);
    letter->m_gold = d.gold;
    letter->PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
    return letter;
}

void CLetterTreasureRaid::GetText(std::u16string& text) const
{
    text = FillText("ID_Z_Z_02_LETTER_TREASURE_RAID_TEXT", {GoldInline(std::int32_t(m_gold))});
}

void CLetterTreasureRaid::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_Z_Z_02_LETTER_TREASURE_RAID_SUBJECT");
}

void CLetterTreasureRaid::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU32(m_gold);
}

void CLetterTreasureRaid::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_gold = stream.ReadU32();
}
