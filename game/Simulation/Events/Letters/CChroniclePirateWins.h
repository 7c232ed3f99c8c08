// The chronicle entry of a pirate's victory over a nation (type 23); it has no subject line.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateWins : public TChronicle<CChroniclePirateWins, CHRONICLE_PIRATE_WINS> {
public:
    static constexpr const char* NAME = "CChroniclePirateWins";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t pirate = 255;
        std::uint8_t nation = 255;
    };

    explicit CChroniclePirateWins(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.U8(m_nation);
    }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_nation = 255;
};
