// The chronicle entry of a changed relation between two nations (type 20): both nations and
// the relation of the first towards the second after the change (1 = war).
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNationRelations : public TChronicleClass<CHRONICLE_NATION_RELATIONS> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t nationA = 255;
        std::uint8_t nationB = 255;
    };

    explicit CChronicleNationRelations(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    std::uint8_t GetRelation() const { return m_relation; }

private:
    std::uint8_t m_nationA = 255;
    std::uint8_t m_nationB = 255;
    std::uint8_t m_relation = 0;
};

// Files the entry for two nations whose relation has just changed.
void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b);
