// The chronicle entry of a pirate convoy's attack or raid on a town (type 38).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateAttackTown : public TChronicleClass<CHRONICLE_PIRATE_ATTACK_TOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        CStadtHandle town;
        std::uint8_t raid = 0;
    };

    explicit CChroniclePirateAttackTown(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    CStadtHandle m_town;
    std::uint8_t m_raid = 0;
};
