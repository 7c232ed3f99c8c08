// A town's letter at the end of a celebration (type 12), with the variant choosing the text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterCelebDone : public TLetterClass<LETTER_CELEB_DONE, LETTER_CATEGORY_LETTER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle recipient;
        CStadtHandle town;
        std::uint8_t variant = 0;
    };

    explicit CLetterCelebDone(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_variant = 0;
};
