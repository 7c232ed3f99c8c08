// The chronicle entry of a changed relation between two nations (type 20): both nations and
// the relation of the first towards the second after the change (1 = war).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNationRelations : public TChronicle<CChronicleNationRelations, CHRONICLE_NATION_RELATIONS> {
public:
    static constexpr const char* NAME = "CChronicleNationRelations";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nationA = 255;
        std::uint8_t nationB = 255;
    };

    explicit CChronicleNationRelations(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    std::uint8_t GetRelation() const { return m_relation; }

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nationA);
        v.U8(m_nationB);
        v.U8(m_relation);
    }

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
    std::uint8_t m_relation = 0;
};

// Files the entry for two nations whose relation has just changed.
void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b);
