// The chronicle entry of a newly founded town (type 52): the player's rank at creation and the
// variant that chooses the body text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewTown : public TChronicleClass<CHRONICLE_NEW_TOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t variant = 0;
    };

    explicit CChronicleNewTown(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_rank = 0;
    std::uint8_t m_variant = 0;
};
