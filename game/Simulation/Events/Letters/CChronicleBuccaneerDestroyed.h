// The chronicle entry of a buccaneer sunk (type 49): by a nation, or by the player (then the
// destroyer byte holds the player's rank).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleBuccaneerDestroyed : public TChronicle<CChronicleBuccaneerDestroyed, CHRONICLE_BUCCANEER_DESTROYED> {
public:
    static constexpr const char* NAME = "CChronicleBuccaneerDestroyed";
    static constexpr bool CHECKS_CREATE_TYPE = false;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        // 0-3 a nation, 4 or more the player.
        std::uint8_t destroyer = 4;
    };

    explicit CChronicleBuccaneerDestroyed(CLetterHandle own) : TLetter(own) {}
    // False (no entry is made) for a convoy that is not a buccaneer's.
    bool Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_name);
        v.U8(m_nation);
        v.U8(m_destroyer);
        v.U8(m_byPlayer);
    }

private:
    std::uint8_t m_name = 255;
    std::uint8_t m_nation = 4;
    std::uint8_t m_destroyer = 4;
    std::uint8_t m_byPlayer = 0;
};
