/*
 * Builds the report from the stored amounts and count; the subject stays empty.
 */
#include "Simulation/Events/Letters/CLetterAutoTradeReport.h"

using namespace NLetterText;

namespace {

std::u16string Gold(std::int32_t amount)
{
    std::u16string out;
    FormatGold(out, amount);
    return out;
}

}  // namespace

void CLetterAutoTradeReport::GetText(std::u16string& text) const
{
    const std::int32_t first = std::int32_t(m_first);
    const std::int32_t second = std::int32_t(m_second);
    // The difference is taken unsigned, so an overflow wraps and is not undefined behaviour. A
    // first amount of 500 and a second of 300 show -200.
    text = FillText("ID_HANDELSROUTE_HANDEL_TEXT", {Decimal(m_count), Gold(second), Gold(first),
                                                    Gold(std::int32_t(std::uint32_t(second) - std::uint32_t(first)))});
}

void CLetterAutoTradeReport::GetSubject(std::u16string& subject) const
{
    subject.clear();
}
