// The chronicle entry of a price slump of a good in a town (type 45), with an optional addition.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleLowPrice : public TChronicleClass<CHRONICLE_LOW_PRICE> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t good = 255;
        std::uint8_t addition = 0;
    };

    explicit CChronicleLowPrice(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The addition flag only above version 1082.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_good = 255;
    std::uint8_t m_addition = 0;
};
