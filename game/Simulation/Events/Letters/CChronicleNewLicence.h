// The chronicle entry of the player's new building licence in a town (type 51), with the
// player's rank at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewLicence : public TChronicleClass<CHRONICLE_NEW_LICENCE> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CChronicleNewLicence(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_rank = 0;
};
