// The chronicle entry of a pirate attacking a trader's convoy (type 33): the island's pirate and
// the attacked trader's home town.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateAttackTrader : public TChronicle<CChroniclePirateAttackTrader, CHRONICLE_PIRATE_ATTACK_TRADER> {
public:
    static constexpr const char* NAME = "CChroniclePirateAttackTrader";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle pirate;
        CConvoyHandle attacked;
    };

    explicit CChroniclePirateAttackTrader(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.Handle(m_town);
    }

private:
    std::uint8_t m_pirate = 255;
    CStadtHandle m_town;
};
