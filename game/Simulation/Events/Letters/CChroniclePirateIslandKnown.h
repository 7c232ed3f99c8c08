// The chronicle entry of a pirate island that becomes known (type 30): its pirate and the map
// cell it lies in.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandKnown : public TChronicle<CChroniclePirateIslandKnown, CHRONICLE_PIRATE_ISLAND_KNOWN> {
public:
    static constexpr const char* NAME = "CChroniclePirateIslandKnown";
    // The first save version that holds the map cell.
    static constexpr std::uint32_t VERSION_CELL = 1057;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandKnown(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        v.Since(VERSION_CELL).U8(m_cell);
    }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_cell = 0;
};
