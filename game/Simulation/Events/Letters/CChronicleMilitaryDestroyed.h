// The chronicle entry of one nation's military convoy sinking another's (type 35). The addition
// flag lives only in memory: a loaded entry has it 0.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleMilitaryDestroyed : public TChronicleClass<CHRONICLE_MILITARY_DESTROYED> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoyA;
        CConvoyHandle convoyB;
        std::uint8_t addition = 0;
    };

    explicit CChronicleMilitaryDestroyed(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
    std::uint8_t m_addition = 0;
};
