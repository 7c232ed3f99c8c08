// The player's order of soldiers for a town at his palace, in lots of 10 or 100: no more
// soldiers than the town still has room for, at the price of one soldier each, paid into the
// town's soldier fund as a gift. An order goes through only while its cost stays strictly below
// the player's balance.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CSoldierOrder {
public:
    static constexpr std::int32_t SMALL_LOT = 10;
    static constexpr std::int32_t LARGE_LOT = 100;

    enum class EAnswer : std::uint8_t {
        Allowed,
        // The cost is not below the trader's balance.
        ShortOfMoney,
        // The town has no room for soldiers, or the handles name no town or trader.
        NoRoom,
        // The town takes no gift from the trader (only the human player gives).
        Refused,
    };

    // The soldiers a lot brings: the lot, lowered to the town's room; 0 for no town.
    static std::int32_t CountSoldiers(CStadtHandle town, std::int32_t lot);
    // The lot's button is offered while the town has room: the small lot then always, the
    // large one only with room for all of it; and the price of the whole lot is below the balance.
    static bool CanOffer(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot);
    // The order of a lot: its soldiers at the price of one each, below the balance.
    static EAnswer CanOrder(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot);
    // Carries the order out as the trader's gift to the town's fund; any other answer changes
    // nothing.
    static EAnswer Order(CStadtHandle town, CHaendlerHandle trader, std::int32_t lot);
};
