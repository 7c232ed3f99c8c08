// The chronicle entry of a price slump of a good in a town (type 45), with an optional addition.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleLowPrice : public TChronicle<CChronicleLowPrice, CHRONICLE_LOW_PRICE> {
public:
    static constexpr const char* NAME = "CChronicleLowPrice";
    // The first save version that holds the addition flag.
    static constexpr std::uint32_t VERSION_ADDITION = 1083;
    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        std::uint8_t good = 255;
        std::uint8_t addition = 0;
    };

    explicit CChronicleLowPrice(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.U8(m_good);
        v.Since(VERSION_ADDITION).U8(m_addition);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_good = 255;
    std::uint8_t m_addition = 0;
};
