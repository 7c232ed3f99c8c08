#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChroniclePlayerLevelup>();

}  // namespace

CLetterBase* CChroniclePlayerLevelup::Create(CLetterHandle handle, const void* data)
{
    if (CreateDataClass(data) != TYPE_ID)
        Fail("CChroniclePlayerLevelup::Create : received invalid create data class");
    const std::uint8_t rank = GetPlayerHandle().Fetch()->GetRank();
    auto* entry = new CChroniclePlayerLevelup(handle);
    entry->m_rank = rank;
    entry->PostChronicle();
    return entry;
}

void CChroniclePlayerLevelup::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_00", {PlayerName(), RankText(m_rank)});
    if (m_rank == 1)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_00");
    else if (m_rank <= 8)
        text += FillText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01",
                         {Grouped(CHaendler::GetRankConvoyLimit(m_rank)), Grouped(CHaendler::GetRankLicenceLimit(m_rank))});
    else if (m_rank == 9)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_02");
    else if (m_rank == 10)
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_03");
    else
        text += LoadText("ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_04");
}

void CChroniclePlayerLevelup::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_PLAYER_LEVELUP_HDR", {PlayerName()});
}

void CChroniclePlayerLevelup::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_rank);
}

void CChroniclePlayerLevelup::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_rank = stream.ReadU8();
}
