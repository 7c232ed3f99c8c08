// A note about the player's reputation (type 55), from the player's home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterRep : public TLetterClass<LETTER_REP, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CLetterRep(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
