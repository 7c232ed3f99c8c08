// The chronicle entry of one nation's military convoy attacking another's convoy (type 34).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleMilitaryAttackTrader : public TChronicleClass<CHRONICLE_MILITARY_ATTACK_TRADER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoyA;
        CConvoyHandle convoyB;
    };

    explicit CChronicleMilitaryAttackTrader(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
};
