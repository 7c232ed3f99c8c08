/*
 * Keeps the captain's name and nation at creation, so the text can still be built once the captain
 * is gone.
 */
#include "Simulation/Events/Letters/CLetterBuccCapture.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterBuccCapture::Fill(const CreateData& d)
{
    const CCaptain* captain = d.captain.Resolve();
    if (captain == nullptr || !captain->IsInUse())
        Refuse("Received invalid captain handle");
    m_name = captain->LastName;
    m_variant = captain->CaptainNation;
    const CKonvoi* convoy = captain->GetConvoy();
    // A captain without a convoy gives an empty recipient, for which Post returns false and files
    // nothing.
    PostFromConvoy(captain->GetConvoyHandle(), convoy != nullptr ? convoy->GetOwnerTrader() : CHaendlerHandle());
}

void CLetterBuccCapture::GetText(std::u16string& text) const
{
    // A fixed opening is followed by the text chosen by the captain's nation.
    text = LoadText("ID_LETTER_BUCC_CAPTURE_00") +
           FillText(FormatIndexedName("ID_LETTER_BUCC_CAPTURE_01_%02d", m_variant, 0),
                    {Name(CNames::KIND_BUCCANEER, m_name)});
}

void CLetterBuccCapture::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_BUCC_CAPTURE_SUBJECT");
}
