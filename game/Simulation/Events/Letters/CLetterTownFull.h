// The letter that a town has no room left (type 60).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Stores the handle and not the town's name, so the wording is made on demand from this one field.
class CLetterTownFull : public TLetter<CLetterTownFull, LETTER_TOWN_FULL, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterTownFull";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CLetterTownFull(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The town is listed here because both the text and the subject need it after Fill has
        // run.
        v.Handle(m_town);
    }

private:
    CStadtHandle m_town;
};
