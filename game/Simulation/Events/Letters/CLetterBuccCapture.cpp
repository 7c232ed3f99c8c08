#include "Simulation/Events/Letters/CLetterBuccCapture.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterBuccCapture>();

}  // namespace

CLetterBase* CLetterBuccCapture::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CCaptain* captain = d.captain.Resolve();
    if (captain == nullptr || !captain->IsInUse())
        Fail("CLetterBuccCapture::Create : Received invalid captain handle");
    auto* letter = new CLetterBuccCapture(handle);
    letter->m_name = captain->LastName;
    letter->m_variant = captain->CaptainNation;
    const CKonvoi* convoy = captain->GetConvoy();
    letter->PostFromConvoy(captain->GetConvoyHandle(), convoy != nullptr ? convoy->GetOwnerTrader() : CHaendlerHandle());
    return letter;
}

void CLetterBuccCapture::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_BUCC_CAPTURE_00") +
           FillText(FormatIndexedName("ID_LETTER_BUCC_CAPTURE_01_%02d", m_variant, 0), {Name(CNames::KIND_BUCCANEER, m_name)});
}

void CLetterBuccCapture::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_BUCC_CAPTURE_SUBJECT");
}

void CLetterBuccCapture::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_name);
    stream.WriteU8(m_variant);
}

void CLetterBuccCapture::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_name = stream.ReadU8();
    m_variant = stream.ReadU8();
}
