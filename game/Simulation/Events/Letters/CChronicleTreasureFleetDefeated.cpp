/*
 * Files the entry without storing anything from the create data; the player's name is looked up
 * again each time the text is built.
 */
#include "Simulation/Events/Letters/CChronicleTreasureFleetDefeated.h"

using namespace NLetterText;

void CChronicleTreasureFleetDefeated::Fill(const CreateData& /*d*/)
{
    PostChronicle();
}

void CChronicleTreasureFleetDefeated::GetText(std::u16string& text) const
{
    text = FillText("ID_CHRONICLES_TREASUREFLEET_DEFEATED_TEXT", {PlayerName()});
}

void CChronicleTreasureFleetDefeated::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_TREASUREFLEET_DEFEATED_HDR");
}
