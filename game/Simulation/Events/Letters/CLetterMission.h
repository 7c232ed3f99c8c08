// A mission's letter or log (type 15): body and subject as given by the script, and the
// category stored with it (1 letter, 3 mission log, 5 hidden mission log). The only letter
// whose texts can be replaced after filing.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CLetterMission : public CLetterBase {
public:
    static constexpr std::uint32_t TYPE_ID = LETTER_MISSION;

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        std::u16string body;
        std::u16string subject;
        // A convoy, captain, town or town-character handle, or a nation 0-3.
        std::uint32_t source = 0;
        std::uint32_t category = LETTER_CATEGORY_LETTER;
    };

    explicit CLetterMission(CLetterHandle own) : CLetterBase(own, TYPE_ID) {}
    // Throws for a source that names no sender, before anything is allocated.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    // Replaces the body and moves the letter to the end of its list.
    void SetText(const std::u16string& text) override;
    void SetSubject(const std::u16string& subject) override;
    void GetText(std::u16string& text) const override { text = m_body; }
    void GetSubject(std::u16string& subject) const override { subject = m_subject; }
    std::uint32_t GetCategory() const override { return m_category; }
    std::uint32_t GetVariant() const override { return 2; }
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

    // A UTF-16 text followed by a 16-bit 0, and its reader: the text and its terminator must lie
    // within the stream.
    static void WriteText(CMemStream& stream, const std::u16string& text);
    static std::u16string ReadText(CMemStream& stream);

private:
    std::u16string m_body;
    std::u16string m_subject;
    std::uint32_t m_category = LETTER_CATEGORY_LETTER;
};
