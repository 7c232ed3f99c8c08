// A town's letter at the end of a celebration (type 12), with the variant choosing the text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterCelebDone : public TLetter<CLetterCelebDone, LETTER_CELEB_DONE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterCelebDone";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CStadtHandle town;
        std::uint8_t variant = 0;
    };

    explicit CLetterCelebDone(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_variant);
    }

private:
    std::uint8_t m_variant = 0;
};
