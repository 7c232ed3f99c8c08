// The chronicle entry of a pirate island that turns active (type 31).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// Holds a single pirate byte, which Fill takes from the island, Fields passes to a visitor and
// GetText turns into a name.
class CChroniclePirateIslandNew : public TChronicle<CChroniclePirateIslandNew, CHRONICLE_PIRATE_ISLAND_NEW> {
public:
    static constexpr const char* NAME = "CChroniclePirateIslandNew";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandNew(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
    }

private:
    // 255 stands until Fill or a loading visitor sets the index.
    std::uint8_t m_pirate = 255;
};
