// The chronicle entry of a pirate killed (type 22): the killer is the rank of the trader who
// killed the pirate, or the killing nation with bit 7 set.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePirateKilled : public TChronicleClass<CHRONICLE_PIRATE_KILLED> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CHaendlerHandle trader;
        std::uint8_t pirate = 255;
        std::uint8_t nation = 255;
    };

    explicit CChroniclePirateKilled(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    std::uint8_t GetKiller() const { return m_killer; }

private:
    std::uint8_t m_killer = 0;
    std::uint8_t m_pirate = 255;
};
