#include "Simulation/Events/Letters/CChronicleTreasureFleetDefeated.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleTreasureFleetDefeated>();

}  // namespace

CLetterBase* CChronicleTreasureFleetDefeated::Create(CLetterHandle handle, const void* data)
{
    if (CreateDataClass(data) != TYPE_ID)
        Fail("CChronicleTreasureFleetDefeated::Create : received invalid create data class");
    auto* entry = new CChronicleTreasureFleetDefeated(handle);
    entry->PostChronicle();
    return entry;
}

void CChronicleTreasureFleetDefeated::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_TREASUREFLEET_DEFEATED_TEXT", {PlayerName()});
}

void CChronicleTreasureFleetDefeated::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_TREASUREFLEET_DEFEATED_HDR");
}
