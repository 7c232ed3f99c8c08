// The chronicle entry of a pirate island destroyed in battle (type 32): its pirate, the
// player's rank and whether some of its convoys were still under way.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandDestroyed
    : public TChronicle<CChroniclePirateIslandDestroyed, CHRONICLE_PIRATE_ISLAND_DESTROYED> {
public:
    static constexpr const char* NAME = "CChroniclePirateIslandDestroyed";
    // The first save version that holds the flag and the rank.
    static constexpr std::uint32_t VERSION_FLAG_RANK = 1049;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
        std::uint8_t flag = 0;
    };

    explicit CChroniclePirateIslandDestroyed(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_pirate);
        auto since = v.Since(VERSION_FLAG_RANK);
        since.U8(m_flag);
        since.U8(m_rank);
    }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_rank = 255;
    std::uint8_t m_flag = 0;
};
