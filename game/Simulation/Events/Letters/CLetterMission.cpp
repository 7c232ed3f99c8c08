#include "Simulation/Events/Letters/CLetterMission.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "npc/CNPC.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterMission>();

}  // namespace

CLetterBase* CLetterMission::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CLetterMission::Create : received invalid create data class");
    const CConvoyHandle convoy(CObjectHandle(d.source));
    const CCaptainHandle captain(CObjectHandle(d.source));
    const CStadtHandle town(CObjectHandle(d.source));
    const CNPCHandle npc(CObjectHandle(d.source));
    const bool fromConvoy = convoy.Resolve() != nullptr;
    const bool fromCaptain = !fromConvoy && captain.Resolve() != nullptr;
    const bool fromTown = !fromConvoy && !fromCaptain && town.Resolve() != nullptr;
    const bool fromNPC = !fromConvoy && !fromCaptain && !fromTown && npc.Resolve() != nullptr;
    // A letter without a sender would stand in no list and never expire.
    if (!fromConvoy && !fromCaptain && !fromTown && !fromNPC && d.source > 3)
        Fail("CLetterMission::Create - Invalid letter source!");
    auto* letter = new CLetterMission(handle);
    letter->m_body = d.body;
    letter->m_subject = d.subject;
    letter->m_category = d.category;
    const CHaendlerHandle player = GetPlayerHandle();
    if (fromConvoy)
        letter->PostFromConvoy(convoy, player);
    else if (fromCaptain)
        letter->PostFromCaptain(captain, player);
    else if (fromTown)
        letter->PostFromTown(town, player);
    else if (fromNPC)
        letter->PostFromNPC(npc, player);
    else
        letter->PostFromNation(std::uint8_t(d.source), player);
    return letter;
}

void CLetterMission::SetText(const std::u16string& text)
{
    m_body = text;
    Refile();
}

void CLetterMission::SetSubject(const std::u16string& subject)
{
    m_subject = subject;
}

void CLetterMission::WriteText(CMemStream& stream, const std::u16string& text)
{
    for (char16_t c : text)
        stream.WriteU16(std::uint16_t(c));
    stream.WriteU16(0);
}

std::u16string CLetterMission::ReadText(CMemStream& stream)
{
    std::u16string text;
    // Every read checks the bytes left, so a text without its terminator ends in CLoadExeption.
    for (std::uint16_t c = stream.ReadU16(); c != 0; c = stream.ReadU16())
        text.push_back(char16_t(c));
    return text;
}

void CLetterMission::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    WriteText(stream, m_body);
    WriteText(stream, m_subject);
    stream.WriteU32(m_category);
}

void CLetterMission::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_body = ReadText(stream);
    m_subject = ReadText(stream);
    m_category = stream.ReadU32();
}
