// The chronicle entry that opens every game by introducing the player (type 19): the home
// town, the trader's name ids and rank, and the town's nation, which chooses the body text.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewPlayer : public TChronicleClass<CHRONICLE_NEW_PLAYER> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        CHaendlerHandle trader;
    };

    explicit CChronicleNewPlayer(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_rank = 0;
    std::uint8_t m_nation = 255;
};
