// The chronicle entry of natives raiding a town (type 39), with the number of inhabitants lost.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleIndiansAttackTown : public TChronicleClass<CHRONICLE_INDIANS_ATTACK_TOWN> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint32_t count = 0;
    };

    explicit CChronicleIndiansAttackTown(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The count only above version 1014.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    std::uint32_t GetCount() const { return m_count; }

private:
    CStadtHandle m_town;
    std::uint32_t m_count = 0;
};
