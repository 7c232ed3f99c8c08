// A mission's letter or log (type 15): body and subject as given by the script, and the
// category stored with it (1 letter, 3 mission log, 5 hidden mission log). The only letter
// whose texts can be replaced after filing.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterMission : public TLetter<CLetterMission, LETTER_MISSION, LETTER_CATEGORY_LETTER> {
public:
    static constexpr const char* NAME = "CLetterMission";

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::u16string body;
        std::u16string subject;
        // A convoy, captain, town or town-character handle, or a nation 0-3.
        std::uint32_t source = 0;
        std::uint32_t category = LETTER_CATEGORY_LETTER;
    };

    explicit CLetterMission(CLetterHandle own) : TLetter(own) {}
    // Throws for a source that names no sender.
    void Fill(const CreateData& d);

    // Replaces the body and moves the letter to the end of its list.
    void SetText(const std::u16string& text) override;
    void SetSubject(const std::u16string& subject) override;
    void GetText(std::u16string& text) const override { text = m_body; }
    void GetSubject(std::u16string& subject) const override { subject = m_subject; }
    std::uint32_t GetCategory() const override { return m_category; }
    std::uint32_t GetVariant() const override { return 2; }

    // The texts are UTF-16, each followed by a 16-bit 0.
    template <class V>
    void Fields(V& v)
    {
        v.Text16(m_body);
        v.Text16(m_subject);
        v.U32(m_category);
    }

private:
    std::u16string m_body;
    std::u16string m_subject;
    std::uint32_t m_category = LETTER_CATEGORY_LETTER;
};
