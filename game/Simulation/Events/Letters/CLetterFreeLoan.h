// A town's letter offering the trader a free loan (type 2).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterFreeLoan : public TLetterClass<LETTER_FREE_LOAN, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CStadtHandle town;
        std::uint8_t firstText = 0;
    };

    explicit CLetterFreeLoan(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_firstText = 0;
};
