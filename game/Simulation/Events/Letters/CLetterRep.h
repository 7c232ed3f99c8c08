// A note about the player's reputation (type 55), from the player's home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterRep : public TLetter<CLetterRep, LETTER_REP, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterRep";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CLetterRep(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
