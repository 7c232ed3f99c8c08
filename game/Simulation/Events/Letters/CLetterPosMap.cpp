#include "Simulation/Events/Letters/CLetterPosMap.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterPosMap>();

}  // namespace

CLetterBase* CLetterPosMap::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    auto* letter = new CLetterPosMap(handle);
    letter->m_position = d.position;
    letter->m_textId = d.textId;
    // Filed without a sender.
    letter->PostFromTrader(CHaendlerHandle(), GetPlayerHandle());
    return letter;
}

void CLetterPosMap::GetText(std::u16string&) const {}

void CLetterPosMap::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_textId);
}

void CLetterPosMap::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteS16(m_position.x);
    stream.WriteS16(m_position.y);
    for (char c : m_textId)
        stream.WriteU8(std::uint8_t(c));
    stream.WriteU8(0);
}

void CLetterPosMap::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_position.x = stream.ReadS16();
    m_position.y = stream.ReadS16();
    m_textId.clear();
    // Every read checks the bytes left, so a text without its terminator ends in CLoadExeption.
    for (std::uint8_t c = stream.ReadU8(); c != 0; c = stream.ReadU8())
        m_textId.push_back(char(c));
}
