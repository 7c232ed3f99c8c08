// The chronicle entry of a new storm (type 40): 0 for a storm in the north-east regions, 1 in
// the south-west ones.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewStorm : public TChronicleClass<CHRONICLE_NEW_STORM> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t region = 0;
    };

    explicit CChronicleNewStorm(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_region = 0;
};
