// The chronicle entry of a pirate island that grows (type 29): its pirate and its strength at
// creation (the ships of its own convoys plus the convoys lying at it).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandGrowth : public TChronicleClass<CHRONICLE_PIRATE_ISLAND_GROWTH> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandGrowth(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    std::uint8_t GetStrength() const { return m_strength; }

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_strength = 0;
};
