// A town: a place on the sea map (its map object), the lists of what lies at it (convoys, harbour
// ships, ships for sale, guard), its market and economy (CStadtLager), its own counters (sailors,
// house building days, storm and tavern dates), the town characters present in it, and its block
// of the save stream. The buildings part's block sits between the markers 'b' and 'c', the
// town's funds between 'c' and 'd'.
#pragma once

#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Map/CMapObject.h"
#include "Simulation/Templates/SimuArrayFixed.h"
#include "Simulation/Towns/CStadtGebaeude.h"
#include "Simulation/Towns/CTownFunds.h"

#include <cstdint>
#include <vector>

class CEventLoan;
class CNPC;

class CStadt : public CMapObject, public CStadtGebaeude {
public:
    static constexpr const char* MODULE = "stadt";

    explicit CStadt(CStadtHandle handle);
    ~CStadt() override;

    CStadtHandle GetHandle() const override { return m_handle; }

    // As a map object: a storm's touch puts the town under the storm; being seen by the player's
    // convoys discovers it.
    void OnTouch(std::uint32_t handle, std::int32_t amount) override;
    void MarkVisible() override;

    // Sailors.
    void AlterSailors(int32_t n);
    uint16_t GetSailors() const { return m_sailors; }
    void HireSailors(uint16_t n);
    void DismissSailors(uint16_t n);
    // The same for a trader: a trader in use books the hire or the release with its record
    // (the player's hireable sailors of the town) first.
    void HireSailors(CHaendlerHandle trader, uint16_t n);
    void DismissSailors(CHaendlerHandle trader, uint16_t n);
    // The sailors a trader in use may hire here; the town's sailors for anyone else.
    uint16_t GetSailorsForTrader(CHaendlerHandle trader) const;

    // Settlers (good 19, in barrels) and work.
    uint16_t GetSettlers() const;
    uint16_t GetWorkersNeeded() const;
    uint16_t GetMissingWorkers() const;
    uint16_t GetSettlersAvailable() const;
    uint16_t GetSettlerSurplus() const;
    void CheckSettlerBalance();

    // Stock actions.
    void DestroyStock();
    // The same shares of the player's office in the town; nothing without one.
    void DestroyOfficeGoods();
    void FoodPoisoning();
    bool IsBelowThreshold1(uint8_t good) const;
    // A raiding convoy carries off settlers (from the store, then workers from the offices, at
    // most 35 % of them) and the goods the town does not make. Both throw for a convoy that does
    // not resolve; RaidSettlers answers the workers taken.
    int32_t RaidSettlers(CConvoyHandle convoy);
    void RaidGoods(CConvoyHandle convoy);

    // The fund (the town's welfare fund in gold, a place for every 1000): the places missing for
    // the people at work, in places and in gold, and a donation into it that takes at most the
    // gold missing (the in/out amount becomes what was taken).
    static constexpr int32_t FUND_PLACE_GOLD = 1000;
    int32_t GetFundShortfall() const;
    int32_t GetFundShortfallGold() const;
    int32_t DonateToFund(int32_t& gold);

    // A trader enters the town: the missions hear of it, a tavern captain may appear, the first
    // visit of the day is marked, the player hears of the town's state and gets an office in his
    // own town.
    void OnTraderEvent(CHaendlerHandle trader);
    void TryCreateTavernCaptain(CHaendlerHandle trader);
    void ReportTownState();
    // The treasurer's offers to a trader: three loans to borrow below 100000 in the account,
    // else one to lend; 0 without a trader or while the trader has a loan here.
    uint32_t GetLoanOffers(CHaendlerHandle trader, CEventLoan* offers) const;

    // The town's button point on the sea map (the site index into the button table); -1 when the
    // index lies outside the table.
    int32_t GetSitePosX() const;
    int32_t GetSitePosY() const;
    // The shipyard's offer: a new ship of the nation's yard for sale now and then, and one of the
    // large sound ships for sale broken up.
    bool RotateHarbourShips();
    // Shipyard prices for a trader; -1 when the ship or the trader does not resolve.
    int32_t GetShipBuyPrice(CSchiffHandle ship, CHaendlerHandle trader) const;
    int32_t GetShipSellPrice(CSchiffHandle ship, CHaendlerHandle trader) const;

    // Places the town on the sea map at (x, y) and links it into the map objects in x order.
    void PlaceAt(std::int16_t x, std::int16_t y);

    // The picture of the town's harbour, built once (later calls give the one there): count + 1
    // berths, (x, y) first and then count (column, row) byte pairs, and the setting byte. It then
    // shows the player's convoys with his flag, the player's ships laid up in the harbour with his
    // flag and their hull out of its most, and every other convoy with its nation's flag, each
    // convoy with its condition.
    CHarbourPicture& CreateHarbourShips(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x,
                                        std::uint8_t y);
    // A convoy fighting at the town (its land battle) lies in the harbour picture: in a battle with
    // the player's flag and the battle mark, else with its nation's flag and bit 18 of its flags.
    void PlaceHarbourShip(const CKonvoi& convoy);
    // The convoy's model goes at once when the convoy is gone or not at sea (still in its battle,
    // or lying elsewhere); a convoy at sea has its type, condition and flag shown anew.
    void UpdateHarbourShip(CConvoyHandle convoy);

    CPlaceLists& GetPlaceLists() { return m_places; }
    const CPlaceLists& GetPlaceLists() const { return m_places; }

    // Characters: the first character of a type in the town's list (stale handles skipped).
    CNPC* FindNPCOfType(uint32_t type) const;
    // The governor and his wife only in a governor seat, the viceroy only in a viceroy seat.
    CNPC* GetGovernorNPC() const;
    CNPC* GetWifeNPC() const;
    CNPC* GetViceroyNPC() const;
    CNPC* GetCelebNPC() const;
    // Whether the governor has something for the player; whether a character standing in the
    // tavern (place 3) has; whether a character with something stands in the market (place 2).
    bool QueryGovernorNPC() const;
    bool FindNPCWithState3() const;
    bool HasNPCWithState2() const;
    // How many more tavern characters the tavern takes: 0 without a tavern, else 3 less the
    // characters standing in the tavern, not below 0.
    uint8_t IsTavernFree() const;
    // The world's single characters, moved into this town (none for a building master in the
    // player's own town).
    CNPC* GetBuildingMasterNPC() const;
    CNPC* GetTreasurerNPC() const;
    CNPC* GetGeneralNPC() const;
    CNPC* GetChurchBlessNPC() const;
    CNPC* GetChurchPrayNPC() const;
    CNPC* GetChurchDonateNPC() const;

    CTownFunds& GetFunds() { return m_funds; }
    const CTownFunds& GetFunds() const { return m_funds; }

    CHandleList& GetNPCs() { return m_npcs; }
    const CHandleList& GetNPCs() const { return m_npcs; }
    uint16_t GetHouseBuildDays() const { return m_houseBuildDays; }
    void SetHouseBuildDays(uint16_t d) { m_houseBuildDays = d; }
    uint32_t GetLastStormDate() const { return m_lastStormDate; }
    void SetLastStormDate(uint32_t t) { m_lastStormDate = t; }
    int32_t GetGamblingBalance() const { return m_gamblingBalance; }
    uint32_t GetGamblingDate() const { return m_gamblingDate; }
    // The tavern card game's balance and the world time of its last change.
    void SetGambling(uint32_t date, int32_t balance)
    {
        m_gamblingDate = date;
        m_gamblingBalance = balance;
    }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);
    template <class V>
    void Fields(V& v);

private:
    CStadtHandle m_handle;
    CPlaceLists m_places;
    CTownFunds m_funds;
    CHaendlerHandle m_savedTrader;
    CHandleList m_npcs{CNPCHandle::TYPE_ID};
    uint16_t m_houseBuildDays = 0;
    uint16_t m_sailors = 0;
    uint32_t m_lastStormDate = 0;
    uint32_t m_gamblingDate = 0;
    int32_t m_gamblingBalance = 0;

public:
    // The town day, run once a day by the town's daily event and once at the town's creation.
    void UpdateDaily();
    // Population: the offices' housing follows the target; the counts of all offices again;
    // citizens and workers leaving; settlers hired into open jobs; the decline of a poor town; a
    // computer trader's new house when the housing is full.
    void SetPopulationTarget(int32_t target);
    void RecountOffices();
    void RemoveCitizens(int32_t n);
    void RemoveWorkers(uint16_t n);
    void HireSettlers(int32_t& target);
    void DeclinePopulation(int32_t& target);
    void BuildHouseIfFull();
    // The sailors' daily drift toward the town's share of seamen.
    void SailorsStep();
    // Indians raid the town: its goods 16-18, quality of life and a twentieth of its people.
    void IndianRaid();

    // The home country's supply as the town data gives it for the town's number (all 0 for a
    // town without a number). Type flags: 0x1 takes part in the home-country supply and the
    // periodic ship step, 0x2 convoy warning. The interval is in ticks.
    uint32_t GetTypeFlags() const;
    uint32_t GetSupplyInterval() const;
    // The home-country trade value (units) for goods 12-18, 0 for other goods.
    int32_t GetHomeTradeValue(uint8_t good) const;
    // The town's size class by its citizens: up to 1000 is 0, up to 2000 1, up to 3000 2, below
    // 4000 3, 4000 and more 4 (the sea map's town seals show it too).
    uint8_t GetSizeByte() const;
    class CHouse* GetHouseByHandle(CGebaeudeHandle house) const;
    const std::vector<CGebaeudeHandle>& GetHouseHandles() const;
    bool HasBuildingArea() const;
    // The kind value of a cell of the town's building grid.
    uint8_t GetBuildingGridCell(uint32_t cell) const;

private:
    mutable std::vector<CGebaeudeHandle> m_houseHandles;
};

// The towns of the world (handle type 1).
extern SimuArrayFixed<CStadt, CStadtHandle> g_Towns;

// Lets the sea map and the convoys find the towns: the town walk with positions and each town's
// place lists and trade-convoy list. Installed at start; tests that install their own restore it.
void InstallTownLookups();
