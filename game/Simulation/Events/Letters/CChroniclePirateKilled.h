// The chronicle entry of a pirate killed (type 22): the killer is the rank of the trader who
// killed the pirate, or the killing nation with bit 7 set.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateKilled : public TChronicle<CChroniclePirateKilled, CHRONICLE_PIRATE_KILLED> {
public:
    static constexpr const char* NAME = "CChroniclePirateKilled";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle trader;
        std::uint8_t pirate = 255;
        std::uint8_t nation = 255;
    };

    explicit CChroniclePirateKilled(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::uint8_t GetKiller() const { return m_killer; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.U8(m_killer);
    }

private:
    std::uint8_t m_killer = 0;
    std::uint8_t m_pirate = 255;
};
