// The chronicle entry of a new storm (type 40): 0 for a storm in the north-east regions, 1 in
// the south-west ones.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleNewStorm : public TChronicle<CChronicleNewStorm, CHRONICLE_NEW_STORM> {
public:
    static constexpr const char* NAME = "CChronicleNewStorm";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::uint8_t region = 0;
    };

    explicit CChronicleNewStorm(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_region);
    }

private:
    std::uint8_t m_region = 0;
};
