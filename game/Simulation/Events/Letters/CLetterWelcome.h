// The welcome letter at the start of a game (type 13), from a town character of the trader's
// home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWelcome : public TLetter<CLetterWelcome, LETTER_WELCOME, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterWelcome";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CNPCHandle npc;
    };

    explicit CLetterWelcome(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    CStadtHandle m_town;
};
