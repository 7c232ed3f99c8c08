#include "Simulation/Events/Letters/CLetterPirateInfo.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterPirateInfo>();

}  // namespace

CLetterBase* CLetterPirateInfo::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterPirateInfo::Create : received invalid create data class");
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterPirateInfo::Create : received invalid convoy handle");
    auto* letter = new CLetterPirateInfo(handle);
    letter->m_gold = d.gold;
    letter->m_count = d.count;
    letter->m_active = d.active;
    if (const CCaptain* captain = convoy->GetCaptain()) {
        letter->m_firstName = captain->FirstName;
        letter->m_lastName = captain->LastName;
    }
    letter->PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
    return letter;
}

void CLetterPirateInfo::GetText(std::u16string& text) const
{
    std::u16string gold;
    FormatGold(gold, m_gold);
    const std::u16string date = m_gold == NO_GOLD ? std::u16string() : DateTextShort(PackedDate(GetDate()));
    text = FillText("ID_HANDELSROUTE_PIRATEN_TEXT",
                    {Decimal(m_count), gold, date,
                     LoadText(m_active != 0 ? "ID_HANDELSROUTE_PIRATEN_AKTIV" : "ID_HANDELSROUTE_PIRATEN_VERSENKT")});
}

void CLetterPirateInfo::GetSubject(std::u16string& subject) const
{
    subject = FullName(m_firstName, m_lastName);
}

void CLetterPirateInfo::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteS32(m_gold);
    stream.WriteU8(m_firstName);
    stream.WriteU8(m_lastName);
    stream.WriteU8(m_count);
    stream.WriteU8(m_active);
}

void CLetterPirateInfo::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_gold = stream.ReadS32();
    m_firstName = stream.ReadU8();
    m_lastName = stream.ReadU8();
    m_count = stream.ReadU8();
    m_active = stream.ReadU8();
}
