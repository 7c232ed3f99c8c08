#include "Simulation/Events/Letters/CLetterRep.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterRep>();

}  // namespace

CLetterBase* CLetterRep::Create(CLetterHandle handle, const void* data)
{
    if (CreateDataClass(data) != TYPE_ID)
        Fail("CLetterRep::Create : received invalid create data class");
    auto* letter = new CLetterRep(handle);
    const CHaendler* player = GetPlayerHandle().Resolve();
    letter->PostFromTown(player != nullptr ? player->GetHomeTown() : CStadtHandle(), GetPlayerHandle());
    return letter;
}

void CLetterRep::GetText(std::u16string& text) const
{
    text = LoadText("ID_LETTER_REP_TEXT");
}

void CLetterRep::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_LETTER_REP_HDR");
}
