// The welcome letter at the start of a game (type 13), from a town character of the trader's
// home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterWelcome : public TLetterClass<LETTER_WELCOME, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CNPCHandle npc;
    };

    explicit CLetterWelcome(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    CStadtHandle m_town;
};
