// A trade-route report (type 28): two gold amounts and a count. It is only ever loaded from a
// savegame; its create function gives null.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterAutoTradeReport
    : public TLetter<CLetterAutoTradeReport, LETTER_AUTO_TRADE_REPORT, LETTER_CATEGORY_LETTER> {
public:
    explicit CLetterAutoTradeReport(CLetterHandle own) : TLetter(own) {}
    static CLetterBase* Create(CLetterHandle /*handle*/, const void* /*data*/) { return nullptr; }

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U32(m_first);
        v.U32(m_second);
        v.U16(m_count);
    }

private:
    std::uint32_t m_first = 0;
    std::uint32_t m_second = 0;
    std::uint16_t m_count = 0;
};
