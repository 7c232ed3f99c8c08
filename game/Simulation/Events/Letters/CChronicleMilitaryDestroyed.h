// The chronicle entry of one nation's military convoy sinking another's (type 35). The addition
// flag lives only in memory: a loaded entry has it 0.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleMilitaryDestroyed : public TChronicle<CChronicleMilitaryDestroyed, CHRONICLE_MILITARY_DESTROYED> {
public:
    static constexpr const char* NAME = "CChronicleMilitaryDestroyed";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoyA;
        CConvoyHandle convoyB;
        std::uint8_t addition = 0;
    };

    explicit CChronicleMilitaryDestroyed(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nationA);
        v.U8(m_nationB);
    }

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
    std::uint8_t m_addition = 0;
};
