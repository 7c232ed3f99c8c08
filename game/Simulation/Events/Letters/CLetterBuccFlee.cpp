#include "Simulation/Events/Letters/CLetterBuccFlee.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterBuccFlee>();

}  // namespace

CLetterBase* CLetterBuccFlee::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CCaptain* captain = d.captain.Resolve();
    if (captain == nullptr || !captain->IsInUse())
        Fail("CLetterBuccFlee::Create : Received invalid captain handle");
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterBuccFlee::Create : Received invalid convoy handle");
    auto* letter = new CLetterBuccFlee(handle);
    letter->m_name = captain->LastName;
    letter->m_town = convoy->Town;
    letter->PostFromTown(convoy->Town, convoy->GetOwnerTrader());
    return letter;
}

void CLetterBuccFlee::GetText(std::u16string& text) const
{
    text = FillText("ID_LETTER_BUCC_FLEE", {Name(CNames::KIND_BUCCANEER, m_name), TownName(m_town)});
}

void CLetterBuccFlee::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_BUCC_FLEE_SUBJECT");
}

void CLetterBuccFlee::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_name);
    stream.WriteHandle(m_town);
}

void CLetterBuccFlee::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_name = stream.ReadU8();
    m_town = CStadtHandle();
    stream.ReadHandle(m_town);
}
