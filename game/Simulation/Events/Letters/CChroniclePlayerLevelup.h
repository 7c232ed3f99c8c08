// The chronicle entry of the player's promotion (type 58), with the new rank.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

// The create data holds nothing but the type id, because Fill reads the rank from the player
// itself. An entry must therefore be created after the promotion has taken effect.
class CChroniclePlayerLevelup : public TChronicle<CChroniclePlayerLevelup, CHRONICLE_PLAYER_LEVELUP> {
public:
    static constexpr const char* NAME = "CChroniclePlayerLevelup";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CChroniclePlayerLevelup(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        // The reader and the writer share this list, so its order is the save format.
        v.U8(m_rank);
    }

private:
    std::uint8_t m_rank = 0;
};
