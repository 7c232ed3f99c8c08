// A trading office: a trader's goods store and business seat in one town. It stores goods and
// equipment with their average purchase values, owns the trader's buildings there, runs the
// workshops' enterprises, and for the player trades with the town market by per-good settings.
// Offices sit in a pointer slot array of the world and are chained per town and per trader.
#pragma once

#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontorGewerbe.h"
#include "Simulation/Kontor/CKontorLink.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <cstdint>
#include <memory>

class CStadt;
class CHaendler;

class CKontor {
public:
    static constexpr const char* MODULE = "kontor";
    static constexpr unsigned SETTINGS = 80;
    // Trade-setting modes: 0 the sell rule, 1 the buy rule.
    static constexpr unsigned MODE_SELL = 0;
    static constexpr unsigned MODE_BUY = 1;
    static constexpr std::uint8_t SETTINGS_RESPECT_BUY_LIMITS = 1;
    static constexpr std::uint8_t SETTINGS_LEAVE_KEEP_AMOUNTS = 2;

    explicit CKontor(CKontorHandle handle);
    virtual ~CKontor();
    CKontor(const CKontor&) = delete;
    CKontor& operator=(const CKontor&) = delete;

    CKontorHandle GetHandle() const { return m_link.own; }

    // Set up for a trader in a town: store emptied, enterprises set up, linked into both chains.
    void Init(CHaendlerHandle trader, CStadtHandle town);
    // Settings freed; flags, values and statistics 0; reserved fields to their start values.
    void Reset();
    // Unlinks the office before the offices are emptied.
    void Release();

    // Store. Values are 16.16 averages per barrel (goods) or per piece (equipment).
    std::int32_t AddUnits(std::uint8_t good, std::int32_t units, std::int32_t totalPrice);
    void RemoveUnits(std::uint8_t good, std::int32_t units);
    void AddBarrels(std::uint8_t good, std::int32_t n) { AddUnits(good, BarrelsToUnits(n), 0); }
    void AddBarrelsWithValue(std::uint8_t good, std::int32_t n, std::int32_t totalPrice)
    {
        AddUnits(good, BarrelsToUnits(n), totalPrice);
    }
    void RemoveBarrels(std::uint8_t good, std::int32_t n) { RemoveUnits(good, BarrelsToUnits(n)); }
    void AddEquipment(std::uint8_t kind, std::int32_t amount, std::int32_t totalPrice);
    void RemoveEquipment(std::uint8_t kind, std::int32_t amount);
    std::int32_t GetRoundedGoodsValue(std::uint8_t good) const;
    std::int32_t GetGoodsValue(std::uint8_t good) const { return good < GOODS_COUNT ? m_goodsValue[good] : 0; }
    std::int32_t GetEquipmentValue(std::uint8_t kind) const;
    std::int32_t GetTotalBarrels() const;
    std::int32_t GetOverflowBarrels() const;

    // Trade settings (the player's office).
    std::uint16_t* CreateTradeSettings();
    const std::uint16_t* GetTradeSettings() const { return m_settings.get(); }
    void SetTradeFlag(unsigned mode, std::uint8_t good, bool on);
    bool IsTradeFlagSet(unsigned mode, std::uint8_t good) const;
    void SetTradeLimits(unsigned mode, std::uint8_t good, std::uint16_t price, std::uint16_t amount);
    std::uint8_t GetSettingsFlags() const { return m_settingsFlags; }
    void SetSettingsFlags(std::uint8_t flags) { m_settingsFlags = flags; }
    // The player's orders of the warehouse manager. The highest limit an office keeps.
    static constexpr std::int32_t MAX_LIMIT = 32767;
    // The office trades a good by itself, or stops: its settings are made first; turned on, the
    // good's barrels start at 0 and its price at the owner's mark; either way the price stays
    // within 0..MAX_LIMIT, the owner's mark where the stored one is not above 0.
    void SetGoodTraded(unsigned mode, std::uint8_t good, bool on);
    // A good's limits as the player gives them, each kept to 0..MAX_LIMIT; a price the player
    // gave becomes his goods mark too. Nothing without settings or for another good or mode.
    void SetGoodLimits(unsigned mode, std::uint8_t good, std::int32_t price, std::int32_t barrels, bool priceGiven);
    // The option of the buying (1) or the selling (2) side turned on or off.
    void SetTradeOption(unsigned mode, bool on);
    std::int32_t GetSellableBarrels(std::uint8_t good) const;
    bool LimitPurchase(std::int16_t& barrels, std::uint8_t good) const;

    // Statistics and production costs.
    void RotateStatistics();
    std::int32_t GetStatistic(unsigned index, unsigned week) const
    {
        return index < 6 && week < 2 ? m_statistics[index][week] : 0;
    }
    void AddStatistic(unsigned index, std::int32_t amount)
    {
        if (index < 6)
            m_statistics[index][0] += amount;
    }
    std::uint16_t GetProductionCount(std::uint8_t kind) const { return kind < 16 ? m_productionCost[kind] : 0; }
    void SetProductionCost(std::uint8_t kind, std::uint16_t cost)
    {
        if (kind < 16)
            m_productionCost[kind] = cost;
    }

    // Trade with the town market; amounts in barrels (goods) or pieces (equipment).
    std::int16_t BuyGoodsFromTown(std::uint8_t good, std::int16_t barrels, bool routeActive);
    std::int16_t SellGoodsToTown(std::uint8_t good, std::int16_t barrels, bool routeActive);
    std::int16_t BuyEquipmentFromTown(std::uint8_t kind, std::int16_t amount);
    std::int16_t SellEquipmentToTown(std::uint8_t kind, std::int16_t amount);

    // The office's day, run by the town's day; and its parts.
    void UpdateDaily();
    void AutoTrade();
    void BuyRawMaterials();
    void BuyBuildingMaterial();
    // Rebuilds the enterprises from per-kind counts of finished and unfinished workshops.
    void RebuildEnterprises(const std::uint8_t (&finished)[16], const std::uint8_t (&unfinished)[16]);
    // Counts the office's buildings in its town and rebuilds the enterprises from them.
    void Recount();
    // The player's office only: each workshop kind's working level (0 short of raw material,
    // else the share of its jobs filled, 100 when full); when a kind is below 100, each of the
    // office's production buildings of such a kind shows its level in the town view.
    void UpdateBuildingStates() const;
    // A rival office of the town takes a tenth of this office's buildings; false when there is
    // no rival or the office has one building or none.
    bool LoseBuildingsToRival();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v);

    // Parts and links.
    CGoods& GetGoods() { return m_goods; }
    const CGoods& GetGoods() const { return m_goods; }
    CKontorGewerbe& GetEnterprises() { return m_enterprises; }
    const CKontorGewerbe& GetEnterprises() const { return m_enterprises; }
    CKontorLink& GetLink() { return m_link; }
    const CKontorLink& GetLink() const { return m_link; }
    CStadtHandle GetTown() const { return m_link.town; }
    CHaendlerHandle GetOwner() const { return m_link.owner; }
    CKontorHandle GetNextKontorOfTrader() const { return m_link.nextOfTrader; }
    CKontorHandle GetNextKontorInTown() const { return m_link.nextInTown; }
    std::uint8_t GetShortage() const { return m_shortage; }
    void SetShortage() { m_shortage = 1; }
    std::uint32_t GetBuyFlags() const { return m_buyFlags; }
    std::uint32_t GetSellFlags() const { return m_sellFlags; }

    static std::int32_t BarrelsToUnits(std::int32_t barrels);

private:
    bool HasOwnerReputation() const;

    CGoods m_goods;
    CKontorGewerbe m_enterprises;
    CKontorLink m_link;
    std::uint32_t m_reservedWord = 0;
    std::uint8_t m_reserved1 = 255;
    std::uint8_t m_reserved2 = 255;
    std::uint8_t m_shortage = 0;
    std::uint8_t m_reserved3 = 0;
    std::unique_ptr<std::uint16_t[]> m_settings;
    std::uint32_t m_buyFlags = 0;
    std::uint32_t m_sellFlags = 0;
    std::uint8_t m_settingsFlags = 0;
    std::int32_t m_goodsValue[GOODS_COUNT] = {};
    std::int32_t m_equipmentValue[WEAPAMMO_COUNT] = {};
    std::uint16_t m_productionCost[16] = {};
    std::int32_t m_statistics[6][2] = {};

public:
    // The production building of a good the razing event takes (FindBuildingToRaze), and the
    // expropriation (LoseBuildingsToRival).
    void GetEnterpriseBuilding(std::uint8_t good, CGebaeudeHandle& house, std::uint8_t& value) const;
    bool Expropriate();
};

// The trading offices of the world (handle type 10).
extern SimuArrayFixed<CKontor, CKontorHandle> g_Kontors;

// The trader's office in the town: first along the town's chain, then along the trader's.
CKontor* FindKontor(CHaendlerHandle trader, CStadtHandle town);
// Calls visit for every office of a town's chain from the first, in chain order; the next office
// is read after the visit. A chain longer than the office table is cut off.
template <class F>
void ForEachOffice(CKontorHandle first, F&& visit)
{
    CKontor* office = g_Kontors.Get(first);
    for (std::uint32_t n = 0; office != nullptr && n < 65536; ++n) {
        CKontor* next = g_Kontors.Get(office->GetNextKontorInTown());
        visit(*office);
        office = next;
    }
}
// A new office of the trader in the town, unless it has one there already (then the empty handle).
CKontorHandle CreateKontor(CHaendlerHandle trader, CStadtHandle town);
void DestroyKontor(CKontorHandle office);
// The source's enterprises' workers and goods go to the target (an office changing hands).
void MergeKontor(CKontor& target, CKontor& source);

// What the production screens show of the player's office in one town.
struct CKontorSummary {
    // All 0 but the town; without a town nothing more.
    void Set(CStadtHandle town);

    CStadtHandle town;
    std::int32_t overflowBarrels = 0;
    std::uint16_t workshops = 0;
    std::uint16_t unfinishedWorkshops = 0;
    std::uint16_t freeJobs = 0;
    std::uint8_t wealth = 0;
    std::uint8_t rawMaterialShort = 0;
    std::uint8_t belowFullProductivity = 0;
    std::uint8_t hasOffice = 0;
    std::uint8_t enterprisesInPoorTown = 0;
};
