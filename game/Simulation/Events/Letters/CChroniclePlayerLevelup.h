// The chronicle entry of the player's promotion (type 58), with the new rank.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChroniclePlayerLevelup : public TChronicleClass<CHRONICLE_PLAYER_LEVELUP> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CChroniclePlayerLevelup(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    std::uint8_t m_rank = 0;
};
