// The chronicle entry of natives raiding a town (type 39), with the number of inhabitants lost.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleIndiansAttackTown : public TChronicle<CChronicleIndiansAttackTown, CHRONICLE_INDIANS_ATTACK_TOWN> {
public:
    static constexpr const char* NAME = "CChronicleIndiansAttackTown";
    // The first save version that holds the count.
    static constexpr std::uint32_t VERSION_COUNT = 1015;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint32_t count = 0;
    };

    explicit CChronicleIndiansAttackTown(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::uint32_t GetCount() const { return m_count; }

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.Since(VERSION_COUNT).U32(m_count);
    }

private:
    CStadtHandle m_town;
    std::uint32_t m_count = 0;
};
