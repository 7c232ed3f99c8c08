// What a booking on a trader's account is for: the rows of the account's ledger, which the
// logbook's balance shows one by one. Every booking names its row (CTraderAccount::AddMoney and
// AddPending take it as their category).
#pragma once

namespace NBooking {

enum EBooking : unsigned {
    BuildingUpkeep = 0,  // the offices' buildings each day (pending)
    WorkerWages = 1,  // the offices' enterprises' workers each day (pending)
    CrewWages = 2,  // the convoys' sailors each day
    CaptainWages = 3,  // the convoys' captains each day
    ShipCosts = 4,  // repairs and the ships' daily costs
    ShipsAndBuildings = 5,  // ships and buildings bought and sold
    GoodsBought = 6,  // goods and equipment bought from towns
    GoodsSold = 7,  // goods and equipment sold to towns
    Rents = 8,  // the tenants of the offices' houses each day (pending)
    Missions = 9,  // what mission scripts pay or take
    PirateIslands = 10,  // the player's pirate islands and the bounties governors pay
    CardGame = 11,  // the tavern card game's stakes and winnings
    Other = 12,  // letters of marque, donations, licences, loans, battles and dialogs, storage
};

// The kinds there are: the ledger's rows.
constexpr unsigned COUNT = Other + 1;

}  // namespace NBooking
