#include "Simulation/Events/Letters/CChronicleNewPlayer.h"

#include "Simulation/Towns/CStadt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNewPlayer>();

}  // namespace

CLetterBase* CChronicleNewPlayer::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNewPlayer::Create : received invalid create data class");
    const CStadt* town = d.town.Resolve();
    if (town == nullptr)
        Fail("CChronicleNewPlayer::Create : received invalid town handle");
    const CHaendler* trader = d.trader.Resolve();
    if (trader == nullptr || !trader->IsInUse())
        Fail("CChronicleNewPlayer::Create : received invalid trader handle");
    auto* entry = new CChronicleNewPlayer(handle);
    entry->m_town = d.town;
    entry->m_firstName = trader->GetFirstNameId();
    entry->m_lastName = trader->GetLastNameId();
    entry->m_nation = town->GetNation();
    entry->m_rank = trader->GetRank();
    entry->PostChronicle();
    return entry;
}

void CChronicleNewPlayer::GetText(std::u16string& text) const
{
    text = FillText(FormatIndexedName("ID_CHRONICLES_GAMESTART_%02d", m_nation, 0),
                    {RankText(m_rank), Name(CNames::KIND_FIRST_NAME, m_firstName),
                     Name(CNames::KIND_LAST_NAME, m_lastName), TownName(m_town)});
}

void CChronicleNewPlayer::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_GAMESTART_HDR");
}

void CChronicleNewPlayer::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_firstName);
    stream.WriteU8(m_lastName);
    stream.WriteU8(m_rank);
    stream.WriteU8(m_nation);
}

void CChronicleNewPlayer::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
    m_firstName = stream.ReadU8();
    m_lastName = stream.ReadU8();
    m_rank = stream.ReadU8();
    m_nation = stream.ReadU8();
}
