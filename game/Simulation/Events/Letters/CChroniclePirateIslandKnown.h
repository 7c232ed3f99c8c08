// The chronicle entry of a pirate island that becomes known (type 30): its pirate and the map
// cell it lies in.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandKnown : public TChronicleClass<CHRONICLE_PIRATE_ISLAND_KNOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandKnown(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The map cell only above version 1056.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_cell = 0;
};
