// A trader's orders at a town's shipyard: buying a ship the yard offers and selling one of the
// trader's own ships lying in the harbour. Each order has its check, which the shipyard's button
// asks, and its doing, which asks the check again and changes the ship, the town's lists and the
// trader's account together.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CShipTrade {
public:
    // What the yard makes of an order.
    enum class EAnswer : std::uint8_t {
        // The order goes through.
        Allowed,
        // Only in the trader's own town: the yard takes the order, but the balance does not
        // exceed the price, so the till refuses it.
        ShortOfMoney,
        // The yard does not deal: the ship is not (or no longer) offered to the trader, it has no
        // price, or, outside the trader's own town, the trader is barred from the town, stands
        // below reputation level 1 with its nation or (buying) holds no more than the price.
        Refused,
    };

    // Buying: the ship is for sale in the town at the town's price for the trader, and
    // the balance is greater than that price (the price exactly is not enough). In the player's
    // own town the yard asks no reputation and bars nobody. price is the town's price, -1 when
    // there is none.
    static EAnswer CanBuyShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle buyer, std::int32_t& price);
    // Carries the purchase out: the ship is the trader's, in the town's harbour, and the price
    // is booked to ships and buildings. Any other answer changes nothing.
    static EAnswer BuyShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle buyer, std::int32_t& price);

    // Selling: one of the trader's own ships lying in the town's harbour (not under repair) at
    // the town's price for it, with the same rules of the town as buying but no money asked.
    static EAnswer CanSellShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle seller, std::int32_t& price);
    // Carries the sale out: the ship leaves its convoy and its owner, the yard offers it and the
    // price is booked to ships and buildings.
    static EAnswer SellShip(CStadtHandle town, CSchiffHandle ship, CHaendlerHandle seller, std::int32_t& price);
};
