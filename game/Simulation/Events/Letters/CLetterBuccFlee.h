// The letter about a buccaneer who fled from a town (type 11).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterBuccFlee : public TLetterClass<LETTER_BUCC_FLEE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
        CConvoyHandle convoy;
    };

    explicit CLetterBuccFlee(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_name = 255;
    CStadtHandle m_town;
};
