// The chronicle entry of a nation's military convoy attacking or raiding a town (type 37).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleMilitaryAttackTown : public TChronicle<CChronicleMilitaryAttackTown, CHRONICLE_MILITARY_ATTACK_TOWN> {
public:
    static constexpr const char* NAME = "CChronicleMilitaryAttackTown";
    // The first save version that holds the land byte.
    static constexpr std::uint32_t VERSION_LAND = 1033;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        CStadtHandle town;
        std::uint8_t raid = 0;
        std::uint8_t land = 0;
    };

    explicit CChronicleMilitaryAttackTown(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nation);
        v.U8(m_raid);
        v.Since(VERSION_LAND).U8(m_land);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_nation = 255;
    CStadtHandle m_town;
    std::uint8_t m_raid = 0;
    std::uint8_t m_land = 0;
};
