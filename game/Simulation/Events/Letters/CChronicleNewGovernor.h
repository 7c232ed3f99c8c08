// The chronicle entry of a town's new governor after an annexation (type 46): the town's nation
// and the governor's name ids as they were at creation.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewGovernor : public TChronicle<CChronicleNewGovernor, CHRONICLE_NEW_GOVERNOR> {
public:
    static constexpr const char* NAME = "CChronicleNewGovernor";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
    };

    explicit CChronicleNewGovernor(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_nation);
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.Handle(m_town);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_nation = 4;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
};
