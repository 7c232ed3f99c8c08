#include "Simulation/Events/Letters/CLetterCelebDone.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterCelebDone>();

}  // namespace

CLetterBase* CLetterCelebDone::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    auto* letter = new CLetterCelebDone(handle);
    letter->m_variant = d.variant;
    letter->PostFromTown(d.town, d.recipient);
    return letter;
}

void CLetterCelebDone::GetText(std::u16string& text) const
{
    const std::string id = FormatIndexedName("ID_LETTER_CELEB_DONE_TEXT_%02d", m_variant, 0);
    if (m_variant > 1) {
        std::u16string town;
        GetSenderName(town);
        text = FillText(id, {town});
    } else {
        text = LoadText(id);
    }
}

void CLetterCelebDone::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_CELEB_DONE_SUBJECT");
}

void CLetterCelebDone::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_variant);
}

void CLetterCelebDone::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_variant = stream.ReadU8();
}
