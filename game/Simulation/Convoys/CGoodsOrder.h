// A trader's order to move goods or cargo between two parties of one town: the town's market,
// one of the trader's trading offices there and one of the trader's convoys lying there. Out of
// the market is a purchase and into it a sale (at the market's prices, cut to what the money,
// the stock and the room allow); between the office and the convoy the goods move without
// money. The check tells which of these an order is, the doing carries it out.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CGoodsOrder {
public:
    enum EPartyKind : std::int32_t { PARTY_NONE = 0, PARTY_CONVOY = 1, PARTY_KONTOR = 2, PARTY_TOWN = 3 };
    struct SParty {
        std::int32_t kind = PARTY_NONE;
        std::uint32_t handle = 0;
    };
    // What moves: a good (0-18, and 19 the settlers, which only a convoy carries), one of the six
    // kinds of equipment (shot counted singly), or the sailors (hired from the town, dismissed
    // into it).
    enum class EItem : std::uint8_t { Good, Equipment, Sailors };
    static constexpr std::uint8_t SETTLERS = 19;
    static constexpr std::uint8_t EQUIPMENT_KINDS = 6;

    enum class EDeal : std::uint8_t {
        None,  // the order is refused: nothing moves
        Buy,  // from the market into the convoy or the office
        Sell,  // from the convoy or the office into the market
        Load,  // from the office into the convoy
        Store,  // from the convoy into the office
    };

    // The order is the trader's when the convoy and the office are the trader's own and the
    // parties stand in one town; an office keeps goods 0-18 and equipment, neither sailors nor
    // settlers.
    static EDeal Check(const SParty& from, const SParty& to, EItem item, std::uint8_t index, CHaendlerHandle trader);
    // Moves up to count units (at least 1) and gives the deal it made, None when the check
    // refuses it; what really moved the parties' holdings show.
    static EDeal Move(const SParty& from, const SParty& to, EItem item, std::uint8_t index, std::int16_t count,
                      CHaendlerHandle trader);
};
