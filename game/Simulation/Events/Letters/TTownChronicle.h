// The chronicle entries that only name a town (plague, gold rush, treasure fleet, starvation,
// rats): create data with the town, the town as the one own field, the body text filled with
// the town's name, the subject filled with it or plain. Each class gives its NAME and its texts:
// TEXT, SUBJECT and SUBJECT_HAS_TOWN.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

template <class T, std::uint32_t TYPE>
class TTownChronicle : public TChronicle<T, TYPE> {
public:
    struct CreateData {
        std::uint32_t type = TYPE;
        CStadtHandle town;
    };

    explicit TTownChronicle(CLetterHandle own) : TChronicle<T, TYPE>(own) {}

    void Fill(const CreateData& d)
    {
        if (d.town.Resolve() == nullptr)
            T::Refuse("received invalid town handle");
        m_town = d.town;
        this->PostChronicle();
    }

    void GetText(std::u16string& text) const override { text = FillText(T::TEXT, {NLetterText::TownName(m_town)}); }
    void GetSubject(std::u16string& subject) const override
    {
        subject = T::SUBJECT_HAS_TOWN ? FillText(T::SUBJECT, {NLetterText::TownName(m_town)}) : LoadText(T::SUBJECT);
    }

    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
    }

    CStadtHandle GetTown() const { return m_town; }

private:
    CStadtHandle m_town;
};
