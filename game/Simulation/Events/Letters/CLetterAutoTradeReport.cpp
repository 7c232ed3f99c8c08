#include "Simulation/Events/Letters/CLetterAutoTradeReport.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterAutoTradeReport>();

std::u16string Gold(std::int32_t amount)
{
    std::u16string out;
    FormatGold(out, amount);
    return out;
}

}  // namespace

CLetterBase* CLetterAutoTradeReport::Create(CLetterHandle, const void*)
{
    return nullptr;
}

void CLetterAutoTradeReport::GetText(std::u16string& text) const
{
    const std::int32_t first = std::int32_t(m_first);
    const std::int32_t second = std::int32_t(m_second);
    text = FillText("ID_HANDELSROUTE_HANDEL_TEXT", {Decimal(m_count), Gold(second), Gold(first),
                                                    Gold(std::int32_t(std::uint32_t(second) - std::uint32_t(first)))});
}

void CLetterAutoTradeReport::GetSubject(std::u16string& subject) const
{
    subject.clear();
}

void CLetterAutoTradeReport::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU32(m_first);
    stream.WriteU32(m_second);
    stream.WriteU16(m_count);
}

void CLetterAutoTradeReport::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_first = stream.ReadU32();
    m_second = stream.ReadU32();
    m_count = stream.ReadU16();
}
