// The chronicle entry of a town's new governor after an annexation (type 46): the town's nation
// and the governor's name ids as they were at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewGovernor : public TChronicleClass<CHRONICLE_NEW_GOVERNOR> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CChronicleNewGovernor(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_nation = 4;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
};
