// The chronicle entry of a buccaneer sunk (type 49): by a nation, or by the player (then the
// destroyer byte holds the player's rank).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleBuccaneerDestroyed : public TChronicleClass<CHRONICLE_BUCCANEER_DESTROYED> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CConvoyHandle convoy;
        // 0-3 a nation, 4 or more the player.
        std::uint8_t destroyer = 4;
    };

    explicit CChronicleBuccaneerDestroyed(CLetterHandle own) : TLetterClass(own) {}
    // Null without filing for a convoy that is not a buccaneer's.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_name = 255;
    std::uint8_t m_nation = 4;
    std::uint8_t m_destroyer = 4;
    std::uint8_t m_byPlayer = 0;
};
