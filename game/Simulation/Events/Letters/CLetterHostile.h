// The letter that a nation has turned hostile towards the player (type 59).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Holds just the nation's number, which Fill copies, GetSubject turns into a name and Fields
// saves; the body text needs no value.
class CLetterHostile : public TLetter<CLetterHostile, LETTER_HOSTILE, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterHostile";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nation = 255;
    };

    explicit CLetterHostile(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nation);
    }

private:
    // 255 until Fill or a load sets it.
    std::uint8_t m_nation = 255;
};
