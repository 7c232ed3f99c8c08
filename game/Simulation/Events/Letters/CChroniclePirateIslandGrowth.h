// The chronicle entry of a pirate island that grows (type 29): its pirate and its strength at
// creation (the ships of its own convoys plus the convoys lying at it).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandGrowth : public TChronicle<CChroniclePirateIslandGrowth, CHRONICLE_PIRATE_ISLAND_GROWTH> {
public:
    static constexpr const char* NAME = "CChroniclePirateIslandGrowth";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandGrowth(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::uint8_t GetStrength() const { return m_strength; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.U8(m_strength);
    }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_strength = 0;
};
