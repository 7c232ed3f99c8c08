/*
 * Copies the captain's name ids at creation and builds the text from these copies, so GetText does
 * not need the captain again.
 */
#include "Simulation/Events/Letters/CLetterUpgradeCaptain.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

void CLetterUpgradeCaptain::Fill(const CreateData& d)
{
    const CCaptain* captain = d.captain.Resolve();
    // A handle that resolves is not enough: the captain must also be in use.
    if (captain == nullptr || !captain->IsInUse())
        Refuse("received invalid captain handle");
    m_firstName = captain->FirstName;
    m_lastName = captain->LastName;
    const CKonvoi* convoy = captain->GetConvoy();
    // A captain without a convoy has no owner to take from it, so the recipient is a default
    // handle.
    PostFromCaptain(d.captain, convoy != nullptr ? convoy->GetOwnerTrader() : CHaendlerHandle());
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
