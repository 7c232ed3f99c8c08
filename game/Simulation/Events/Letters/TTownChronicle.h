// The chronicle entries that only name a town (plague, gold rush, treasure fleet, starvation,
// rats): create data with the town, the town as the one own field, the body text filled with
// the town's name, the subject filled with it or plain. Each class gives its texts:
// BAD_CLASS, BAD_TOWN (the create checks), TEXT, SUBJECT and SUBJECT_HAS_TOWN.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

template <class T, std::uint32_t TYPE>
class TTownChronicle : public TChronicleClass<TYPE> {
public:
    struct CreateData {
        std::uint32_t type = TYPE;
        CStadtHandle town;
    };

    explicit TTownChronicle(CLetterHandle own) : TChronicleClass<TYPE>(own) {}

    static CLetterBase* Create(CLetterHandle handle, const void* data)
    {
        const CreateData& d = *static_cast<const CreateData*>(data);
        if (d.type != TYPE)
            NLetterText::Fail(T::BAD_CLASS);
        if (d.town.Resolve() == nullptr)
            NLetterText::Fail(T::BAD_TOWN);
        T* entry = new T(handle);
        entry->m_town = d.town;
        entry->PostChronicle();
        return entry;
    }

    void GetText(std::u16string& text) const override { text = FillText(T::TEXT, {NLetterText::TownName(m_town)}); }
    void GetSubject(std::u16string& subject) const override
    {
        subject = T::SUBJECT_HAS_TOWN ? FillText(T::SUBJECT, {NLetterText::TownName(m_town)}) : LoadText(T::SUBJECT);
    }
    void MemoryWrite(CMemStream& stream) const override
    {
        CLetterBase::MemoryWrite(stream);
        stream.WriteHandle(m_town);
    }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        CLetterBase::MemoryRead(stream, version);
        m_town = CStadtHandle();
        stream.ReadHandle(m_town);
    }

    CStadtHandle GetTown() const { return m_town; }

private:
    CStadtHandle m_town;
};
