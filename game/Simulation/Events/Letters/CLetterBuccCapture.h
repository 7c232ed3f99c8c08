// The letter about a captured buccaneer (type 10): the buccaneer's name and the text variant.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterBuccCapture : public TLetterClass<LETTER_BUCC_CAPTURE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
    };

    explicit CLetterBuccCapture(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    // The name index is saved before the variant.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_variant = 255;
    std::uint8_t m_name = 255;
};
