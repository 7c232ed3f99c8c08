// The letter that a nation takes back the trader's letter of marque (type 8): the variant, the
// nation the letter was against, the sending town and the trader's name and rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterDeleteLoM : public TLetterClass<LETTER_DELETE_LOM, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t variant = 0;
        std::uint8_t nation = 255;
        CStadtHandle town;
        CHaendlerHandle trader;
    };

    explicit CLetterDeleteLoM(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_variant = 0;
    std::uint8_t m_nation = 255;
    CStadtHandle m_town;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_rank = 0;
};
