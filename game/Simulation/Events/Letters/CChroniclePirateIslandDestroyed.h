// The chronicle entry of a pirate island destroyed in battle (type 32): its pirate, the
// player's rank and whether some of its convoys were still under way.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandDestroyed : public TChronicleClass<CHRONICLE_PIRATE_ISLAND_DESTROYED> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
        std::uint8_t flag = 0;
    };

    explicit CChroniclePirateIslandDestroyed(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The flag and the rank only above version 1048.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_rank = 255;
    std::uint8_t m_flag = 0;
};
