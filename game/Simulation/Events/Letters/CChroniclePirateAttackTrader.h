// The chronicle entry of a pirate attacking a trader's convoy (type 33): the island's pirate and
// the attacked trader's home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateAttackTrader : public TChronicleClass<CHRONICLE_PIRATE_ATTACK_TRADER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle pirate;
        CConvoyHandle attacked;
    };

    explicit CChroniclePirateAttackTrader(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    CStadtHandle m_town;
};
