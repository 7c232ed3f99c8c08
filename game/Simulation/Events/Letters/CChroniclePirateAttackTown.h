// The chronicle entry of a pirate convoy's attack or raid on a town (type 38).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Carries a pirate byte, a town handle and a raid flag from Fill to the getters, where the flag
// chooses between attack and raid wording. The convoy itself is needed only during Fill.
class CChroniclePirateAttackTown : public TChronicle<CChroniclePirateAttackTown, CHRONICLE_PIRATE_ATTACK_TOWN> {
public:
    static constexpr const char* NAME = "CChroniclePirateAttackTown";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        CStadtHandle town;
        std::uint8_t raid = 0;
    };

    explicit CChroniclePirateAttackTown(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The visiting order differs from the member order below, so reordering the members must
        // not change it.
        v.U8(m_pirate);
        v.U8(m_raid);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_pirate = 255;
    CStadtHandle m_town;
    // 0 is an attack, any other value a raid.
    std::uint8_t m_raid = 0;
};
