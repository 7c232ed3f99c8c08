// The letter about a captured buccaneer (type 10): the buccaneer's name and the text variant.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Fill reduces the captain to two bytes, a name index and the number of the text, and no handle to
// the captain is kept.
class CLetterBuccCapture : public TLetter<CLetterBuccCapture, LETTER_BUCC_CAPTURE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterBuccCapture";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CCaptainHandle captain;
    };

    explicit CLetterBuccCapture(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The name is saved before the variant although it is declared after it; swapping these
        // lines would exchange the two values in existing saves.
        v.U8(m_name);
        v.U8(m_variant);
    }

private:
    std::uint8_t m_variant = 255;
    std::uint8_t m_name = 255;
};
