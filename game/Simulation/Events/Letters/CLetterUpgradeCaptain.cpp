#include "Simulation/Events/Letters/CLetterUpgradeCaptain.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterUpgradeCaptain>();

}  // namespace

CLetterBase* CLetterUpgradeCaptain::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CCaptain* captain = d.captain.Resolve();
    if (captain == nullptr || !captain->IsInUse())
        Fail("CLetterUpgradeCaptain::Create : received invalid captain handle");
    auto* letter = new CLetterUpgradeCaptain(handle);
    letter->m_firstName = captain->FirstName;
    letter->m_lastName = captain->LastName;
    const CKonvoi* convoy = captain->GetConvoy();
    letter->PostFromCaptain(d.captain, convoy != nullptr ? convoy->GetOwnerTrader() : CHaendlerHandle());
    return letter;
}

void CLetterUpgradeCaptain::GetText(std::u16string& text) const
{
    text = FillText("ID_LETTER_CAPTAIN_UPGRADE_TEXT",
                    {Name(CNames::KIND_FIRST_NAME, m_firstName), Name(CNames::KIND_LAST_NAME, m_lastName)});
}

void CLetterUpgradeCaptain::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_CAPTAIN_UPGRADE_SUBJECT");
}

void CLetterUpgradeCaptain::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_firstName);
    stream.WriteU8(m_lastName);
}

void CLetterUpgradeCaptain::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_firstName = stream.ReadU8();
    m_lastName = stream.ReadU8();
}
