// The chronicle entry of one nation's military convoy attacking another's convoy (type 34).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Keeps one byte per side: Fill reads the nations from the two convoys, Fields hands them to a
// visitor, and GetText turns them into names. The convoy handles live in the creation data alone.
class CChronicleMilitaryAttackTrader
    : public TChronicle<CChronicleMilitaryAttackTrader, CHRONICLE_MILITARY_ATTACK_TRADER> {
public:
    static constexpr const char* NAME = "CChronicleMilitaryAttackTrader";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoyA;
        CConvoyHandle convoyB;
    };

    explicit CChronicleMilitaryAttackTrader(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    // A visitor that reads or writes in sequence depends on this order.
    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nationA);
        v.U8(m_nationB);
    }

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
};
