// The chronicle entry of a nation's military convoy attacking or raiding a town (type 37).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleMilitaryAttackTown : public TChronicleClass<CHRONICLE_MILITARY_ATTACK_TOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        CStadtHandle town;
        std::uint8_t raid = 0;
        std::uint8_t land = 0;
    };

    explicit CChronicleMilitaryAttackTown(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The land byte only above version 1032.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_nation = 255;
    CStadtHandle m_town;
    std::uint8_t m_raid = 0;
    std::uint8_t m_land = 0;
};
