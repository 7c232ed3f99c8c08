// A town's letter offering the trader a free loan (type 2).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Keeps the town and the choice between two body texts, which Fill sets and GetText reads; the
// same two values make up the saved record.
class CLetterFreeLoan : public TLetter<CLetterFreeLoan, LETTER_FREE_LOAN, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterFreeLoan";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CStadtHandle town;
        std::uint8_t firstText = 0;
    };

    explicit CLetterFreeLoan(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The order of these calls is the record's layout for both writing and reading, so
        // changing it breaks existing saves.
        v.Handle(m_town);
        v.U8(m_firstText);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_firstText = 0;
};
