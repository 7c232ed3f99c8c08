// The buildings part of a town, on top of its store: the house map, the building records in the
// house list, the districts, the player's building licence (the trade counter in the town and
// whether the player holds the licence here), the laid streets and the optional expansion
// zones. It sets the layout up, creates and demolishes buildings of every type, runs the daily
// building step and the completions, and saves all of it in the town's block.
#pragma once

#include "Simulation/Towns/CExpansionZones.h"
#include "Simulation/Towns/CHouseList.h"
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CStadtGebiete.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Simulation/Towns/CStreetSystem.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>

class CBuildCost;
class CHaendler;
class CKontor;
class CTownDataList;
class ITownLayout;

// Emitted with the building type (or a kind 32-37 of the fixed objects) and the record's handle
// when the player clicks a building in the town view.
extern sigc::signal<void(std::uint32_t, CGebaeudeHandle)> HouseClickedSignal;

class CStadtGebaeude : public CStadtLager {
public:
    static constexpr const char* MODULE = "StadtGebaeude";

    CStadtGebaeude();
    ~CStadtGebaeude() override;

    // The player's trade counter (16.16): the maximum while the licence is held.
    int32_t GetPlayerTradeCounter() const;
    // Adds delta (16.16) within 0 and the maximum; with the licence the counter is the maximum.
    void AddTradeCounter(int32_t delta);
    bool HasLicence() const { return m_hasLicence != 0; }
    void SetHasLicence(bool on) { m_hasLicence = on ? 1 : 0; }
    // 255 without a player, 3 licence held, 2 counter not full, 1 balance below the price, 0 the
    // licence can be bought.
    std::uint8_t CanBuyLicence(std::uint8_t nation) const;
    // Grants the licence (a price of 0 gives it free) and rescales every town's counter.
    void GrantLicence(std::int32_t price, std::uint8_t nation);
    // Gives the player the licence free and, unless this is the player's own town, files the
    // new-licence chronicle and posts the new-licence message. Nothing for another trader or
    // when the licence is held already.
    void SetLicence(CHaendlerHandle trader);
    // The player buys the licence for the price: nothing unless it can be bought (not held, the
    // counter full, the price affordable); then announced as SetLicence announces it.
    void BuyLicence(std::int32_t price);
    static constexpr std::int32_t MESSAGE_NEW_LICENCE = 46;

    // Set-up at town creation: the layout of the town-data index, the districts, the zones.
    void InitLayout(std::uint8_t index, bool withZones, const CTownDataList* towns = nullptr);
    // A building of the type for the owner (the empty trader handle for the town itself);
    // non-zero on success.
    std::uint32_t CreateBuilding(CHaendlerHandle owner, std::uint8_t type, bool pay);
    void RemoveBuilding(CGebaeudeHandle handle);
    // The same demolition under the name the razing event calls.
    void PlaceBuilding(CGebaeudeHandle house);
    void DailyBuildingStep();
    void UpdateCompletedFlags();
    void UpdateMarkets();
    void ExtendStreets();
    void DestroyRandomTower();
    void RecountOffices();
    std::uint8_t GetPlagueMask() const;
    std::uint8_t GetHouseVariant(int x, int y) const;
    void PayBuildingGoods(CKontorHandle office, std::uint8_t type);
    // The building land granted so far: 0-3 (3 all of it), 255 for a town without zones. A
    // release frees the cells of the next level; nothing for a town without zones or with all
    // its land.
    void ReleaseNextZone();
    std::uint8_t GetZoneLevel() const;

    // The player's building through the town view.
    bool CanPlaceAt(std::uint8_t type, int x, int y);
    // Whether the cell is free for the building of the view's code, as the placement's tint shows.
    bool IsPlacementFree(std::uint8_t code, int x, int y);
    // Whether the player may put the building of the view's code up at the cell now: the cell is
    // free for it, the build check (licence, office, money and materials) passes and the player
    // keeps an office here, or the building is the warehouse that opens one. The placing walks
    // this check first; nothing changes where it refuses.
    bool CanPlaceBuildingForPlayer(std::uint8_t code, int x, int y);
    std::uint32_t GetPlacementState(int x, int y, std::uint8_t code);
    // Puts the building up and books its price once it stands in the town; false, and nothing
    // changes, where the check refuses or the town cannot take the building.
    bool PlaceBuildingForPlayer(std::uint8_t code, int x, int y);
    void MakePlacementMask(std::uint8_t* buffer, std::uint8_t code, bool force);
    bool OnViewClick(int x, int y, std::uint8_t code);
    bool FindPlantationMainAt(int& x, int& y) const;
    CGebaeudeHandle GetPlayerWarehouse() const;
    std::int32_t GetSellValue(std::uint8_t type) const;
    std::int32_t GetBuyValue(std::uint8_t type) const;
    std::int32_t GetBuildingSellValue(CGebaeudeHandle handle) const;
    std::int32_t GetBuildingBuyValue(CGebaeudeHandle handle) const;
    bool SellBuilding(CGebaeudeHandle handle, std::int32_t price);
    bool BuyBuilding(CGebaeudeHandle handle, std::int32_t price);
    std::int32_t GetHousePurchasePrice(std::uint8_t kind) const override;
    std::int32_t GetHouseSalePrice(std::uint8_t kind) const override;
    bool BuyHouse(CGebaeudeHandle building, std::int32_t price) override;
    bool SellHouse(CGebaeudeHandle building, std::int32_t price) override;
    // The player pulls down a finished building of his own; false, and nothing changes, for a
    // building of another owner or one that does not stand finished.
    bool CanDemolishBuilding(CGebaeudeHandle handle) const;
    bool DemolishBuilding(CGebaeudeHandle handle);
    // The warehouses an office has, finished and going up.
    static std::int32_t CountWarehouses(const CKontor& office);
    // The player's office pulls down one of its warehouses while it keeps another: the clicked
    // building when it is a warehouse of that office, else the office's first warehouse. The
    // check refuses an office of another town or one with a single warehouse; the doing also
    // when no warehouse of the office stands; nothing changes then.
    bool CanDemolishWarehouse(CKontorHandle office) const;
    bool DemolishWarehouse(CKontorHandle office, CGebaeudeHandle clicked);

    // Store block, map block, house list, districts, licence, streets, layout index, street
    // extensions, zones.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);
    template <class V>
    void Fields(V& v);

    // Places the town's buildings, fields, squares, palace, docks, gates and streets into the view.
    // The records show their progress (and so are marked as shown complete once finished).
    void LayOut(ITownLayout& view);
    void ShowInView(ITownLayout& view) { LayOut(view); }
    // The work at the palace site, the pub's site and the first market, in the view while it
    // shows this town.
    void ShowWorkAnimations(bool palace, bool tavern, bool markets);
    // The town's offer symbols: over the palace, the pub and the market each that is asked for,
    // drawn by draw(column, row, height) with height 0 over the palace, 1 the pub, 2 the market.
    void DrawSymbols(bool palace, bool tavern, bool market, const std::function<void(int, int, int)>& draw);

    CHouseMap& GetHouseMap() { return m_houseMap; }
    const CHouseMap& GetHouseMap() const { return m_houseMap; }
    CHouseList& GetHouseList() { return m_houseList; }
    const CHouseList& GetHouseList() const { return m_houseList; }
    CStadtGebiete& GetDistricts() { return m_districts; }
    const CStadtGebiete& GetDistricts() const { return m_districts; }
    CStreetSystem& GetStreets() { return m_streets; }
    const CExpansionZones* GetZones() const { return m_zones.get(); }
    std::uint8_t GetLayoutIndex() const { return m_layoutIndex; }
    std::uint8_t GetStreetExtensions() const { return m_streetExtensions; }

    sigc::signal<void()> buildingsChanged;

protected:
    // The town loses citizens beyond its housing.
    virtual void RemoveHomelessCitizens(std::uint16_t n);
    // Whether the town view shows this town (no view: never).
    bool IsShown() const;

    int32_t m_licenceProgress = 0;
    uint8_t m_hasLicence = 0;

private:
    // The new-licence chronicle and message, except in the player's own town.
    void AnnounceLicence();
    // Frees a record's footprint, removes it and lays the street rings around it again.
    void ClearRecord(CHouse& record);
    std::uint32_t MakeBuilding(CHaendlerHandle owner, std::uint8_t type, bool pay);
    CHouse* AddWithFootprint(CKontorHandle office, std::uint8_t type, std::uint8_t x, std::uint8_t y,
                             std::uint8_t stage, bool full);
    void SetSpecialFlags(std::uint32_t bits);
    void StreetToNewBuilding(int x, int y);
    // The placing's two steps: the building of the type goes up at the cell for the office (false
    // when the town cannot take it), then the player pays what the check counted.
    bool AddPlayerBuilding(CKontor& office, std::uint8_t type, int x, int y);
    void PayForPlayerBuilding(const CBuildCost& cost, CHaendler& player, CKontor& office);
    // The parts of a plantation (1 for any other building).
    std::int32_t PartsOf(const CHouse& h) const;

    CHouseMap m_houseMap;
    CHouseList m_houseList;
    CStadtGebiete m_districts;
    CStreetSystem m_streets;
    std::unique_ptr<CExpansionZones> m_zones;
    std::uint8_t m_layoutIndex = 255;
    std::uint8_t m_streetExtensions = 0;
};

// The maximum of every town's trade counter (16.16): (level + 1) x (2 x licences + 3) for the
// game's level and the towns where the player holds the licence; 0 without a player.
int32_t GetTradeCounterMax();
// Every town's counter keeps its share of the maximum when the maximum changes from old.
void RescaleTradeCounters(int32_t oldMax);
// (4 - level) x (m + 10) x m x 1000 for m licences held, at least 1; -1 without a player.
int32_t GetLicencePrice(std::uint8_t nation);
// The player hands the town's licence back: the office passes to the town's local trader, the
// amount is paid, every counter is rescaled. Nothing without a player or a local trader.
void RevokeLicence(class CStadt& town, int32_t amount);
// The value of the player's office in a town where the player holds the licence; else 0.
int32_t GetOfficeValue(const class CStadt& town);
