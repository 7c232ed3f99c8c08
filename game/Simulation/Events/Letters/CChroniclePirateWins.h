// The chronicle entry of a pirate's victory over a nation (type 23); it has no subject line.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateWins : public TChronicleClass<CHRONICLE_PIRATE_WINS> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t pirate = 255;
        std::uint8_t nation = 255;
    };

    explicit CChroniclePirateWins(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_pirate = 255;
    std::uint8_t m_nation = 255;
};
