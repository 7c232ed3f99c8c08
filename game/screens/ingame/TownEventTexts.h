// What a town's events say: the status number the sea map's town marker picks its picture by,
// the event text of its tool tip, and the remark a citizen makes when the player clicks him in
// the town view.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

class CStadt;

namespace NTownEventTexts {

// The text key of a town's event kind (the alert state a buccaneer's raid leaves: 2 the player's
// office stock cut, 3 the town's stock cut, 4 settlers carried off, 5 goods carried off, 7 the
// convoys stay away); null for another kind.
const char* EventKindKey(std::uint8_t kind);

// -1 none, 0 an event of the event queue, 1 attack, 2 plague, 3 famine, 4 gold find,
// 5 treasure fleet, 7 rats, 8 storm; the first that holds in this order: attack, plague,
// famine, rats, queue event, treasure fleet, gold find, storm.
std::int32_t GetTownEventStatus(const CStadt& town);
// The text of the status's event (empty for none or an unknown status).
std::u16string BuildTownEventText(const CStadt& town, std::int32_t status);
// The remark of a citizen of the town to the player: topic 0 the goods, 1 the town's event
// (the reputation when there is none), 2 the player's reputation with the town's nation; the
// plain text (variant 1) or its other wording (variant 0). Empty when the town or the player's
// trader does not exist.
std::u16string CitizenRemark(CStadtHandle town, CHaendlerHandle player, int topic, int variant);
// The same with the topic and the wording drawn: rand() mod 3, then rand() and 1.
std::u16string DrawCitizenRemark(CStadtHandle town, CHaendlerHandle player);

}  // namespace NTownEventTexts
