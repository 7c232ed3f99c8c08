// A trade-route report (type 28): two gold amounts and a count. It is only ever loaded from a
// savegame; its create function gives null.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterAutoTradeReport : public TLetterClass<LETTER_AUTO_TRADE_REPORT, LETTER_CATEGORY_LETTER> {
public:
    explicit CLetterAutoTradeReport(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint32_t m_first = 0;
    std::uint32_t m_second = 0;
    std::uint16_t m_count = 0;
};
