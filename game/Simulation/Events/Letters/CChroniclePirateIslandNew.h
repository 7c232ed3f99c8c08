// The chronicle entry of a pirate island that turns active (type 31).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateIslandNew : public TChronicleClass<CHRONICLE_PIRATE_ISLAND_NEW> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CIslandHandle island;
    };

    explicit CChroniclePirateIslandNew(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
};
