// A pirates' base on the sea map: a map object at its approach point that owns pirate convoys
// and a pool of waiting ships, grows from daily growth and booty, builds cannons, and is saved in
// the islands' slot array. Up to five computer islands are founded at the pirate positions;
// their name index (0-29) names them after a pirate. Islands are found through their handle
// (type 7).
#pragma once

#include "Simulation/CFixed64.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Map/CMapObject.h"
#include "Simulation/Map/MapPos.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CHouseMap.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>

class CKonvoi;
class ITownLayout;

class CPiratesIsland : public CMapObject {
public:
    static constexpr const char* MODULE = "piratesisland";
    static constexpr std::uint8_t MAX_ISLANDS = 5;
    static constexpr std::uint8_t MAX_SHIPS = 30;
    static constexpr std::uint8_t MAX_CANNONS = 10;
    static constexpr std::uint8_t NAMES = 30;
    static constexpr std::uint8_t CANNON_TYPE = 26;
    static constexpr std::uint16_t NO_POSITION = 0xffff;
    static constexpr std::uint8_t COMPUTER_FOUNDER = 63;
    static constexpr std::uint32_t NEW_SETTINGS = 0xb2;
    // Flags: byte 0 the founder value (bits 0-5), an old-save flag, touched; byte 1 the position
    // kind (bits 0-2), known, the player's island, being destroyed, duel disabled.
    static constexpr std::uint32_t FLAG_TOUCHED = 0x80;
    static constexpr std::uint32_t FLAG_KNOWN = 0x800;
    static constexpr std::uint32_t FLAG_PLAYER = 0x1000;
    static constexpr std::uint32_t FLAG_DESTROYING = 0x4000;

    CPiratesIsland() = default;
    explicit CPiratesIsland(CIslandHandle handle) : m_handle(handle) {}
    ~CPiratesIsland() override;

    CIslandHandle GetHandle() const { return m_handle; }

    // Places a new island at the position index (or the next free one), see CreatePirateIsland.
    void Init(CStadtHandle town, std::uint16_t index, std::uint8_t founder);

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    bool IsPlayerIsland() const { return (m_flags & FLAG_PLAYER) != 0; }
    bool IsKnown() const { return (m_flags & FLAG_KNOWN) != 0; }
    // A storm that passes over the island touches it; the mark stays until the island's next
    // daily step, and the island's view rains while it is set.
    void OnTouch(std::uint32_t handle, std::int32_t amount) override;
    bool IsStormTouched() const { return (m_flags & FLAG_TOUCHED) != 0; }
    std::uint8_t GetPositionKind() const { return std::uint8_t((m_flags >> 8) & 7); }
    // Pirates on, and the player's island or strength above 170 + 2 x slot.
    bool IsActive() const;

    // Daily growth and booty: cannons every 200, a ship every 50 (fleet of 30 at most).
    void AddStrength(std::uint32_t amount);
    void AddCannons(std::uint8_t n);
    void SetCannons(std::uint8_t n);
    std::uint8_t CountCannons() const;
    void CountShips();
    // Caps the fleet at 30: the own convoys' ships stay, waiting ships of the plentiful types go
    // first (the rest are destroyed).
    void TrimShips();
    // Convoys and ships lying here (waiting ships count one convoy per five); CountConvoys adds
    // the own convoys that are out.
    void CountAtIsland(std::uint16_t& convoys, std::uint16_t& ships) const;
    void CountConvoys(std::uint16_t& convoys, std::uint16_t& ships) const;
    // The nation whose building style the island view shows.
    std::uint8_t GetStyleNation() const;
    // The player's share: the booty share owed is paid (islands' income); reward units are
    // collected and, with pay, paid at (rank x 30 + 100) each; the value of the island's booty.
    void PayBootyToPlayer();
    void AddRewardUnits(std::uint16_t units, bool pay);
    CFixed64 GetBootyValue() const;
    std::uint32_t GetPendingBootyShare() const { return m_pendingBootyShare; }
    void SetPendingBootyShare(std::uint32_t share) { m_pendingBootyShare = share; }
    std::uint32_t GetBootyPaid() const { return m_bootyPaid; }
    std::uint16_t GetRewardUnits() const { return m_rewardUnits; }
    std::uint8_t GetBootySharePercent() const { return m_bootySharePercent; }
    void SetBootySharePercent(std::uint8_t percent) { m_bootySharePercent = percent; }
    CStadtHandle GetTown() const { return m_town; }
    // The island's building-site map, made from its layout on first access (cannons on their
    // tower sites, the shipyard, the tavern near it); every access brings the houses up to the
    // forces' value (one house per 111, 16 at most; one house goes per access when there are
    // too many). Throws NOrvane::CException when the map cannot be made.
    CHouseMap* AccessBauplatz();
    void UpdateHouses();
    // Shows the island in the town view: each of its buildings by its view code and stage, as
    // the town's own (owner class 0), with its construction finished. Nothing while the island
    // has no house map.
    void LayOut(ITownLayout& view) const;
    // The island's building of the handle while it is in use, else null.
    CHouse* GetBuilding(CGebaeudeHandle building) const;
    // A cannon lowers the cannon count, a house the house count and frees its cells.
    void RemoveBuilding(CGebaeudeHandle building);
    std::uint8_t GetHouses() const { return m_houses; }
    // The house map's tower site i (site 0 above 9); (255, 255) while the island has no house map.
    void GetTowerSite(std::uint8_t i, std::uint8_t& x, std::uint8_t& y) const;
    // Takes in every convoy lying at the island: its goods count as booty, its ships wait.
    void UnloadConvoys();
    // The daily launch: a pirate convoy of the best waiting ships when enough are ready.
    void LaunchConvoy();
    // The five strongest waiting ships as one armed convoy (the island battle's defence); empty
    // without waiting ships.
    CConvoyHandle CreateDefenceConvoy();
    bool HasMovingConvoy() const;
    // Discovery: on contact with the player (a draw against the discovery probability), daily
    // when automatic discovery is on, or by script.
    void TryDiscover();
    void AutoDiscover();
    void Discover();
    // The player's island lives while it has ships; false when it was destroyed.
    bool CheckAlive();
    // Takes in the convoys lying here, destroys the waiting ships, gives the island that takes
    // over the own convoys their strength, dissolves them and frees the slot (the object is gone).
    void Destroy();

    std::uint32_t GetStrength() const { return m_strength; }
    void SetStrength(std::uint32_t s) { m_strength = s; }
    std::uint32_t GetForceValue() const { return m_forceValue; }
    std::uint32_t GetActiveSince() const { return m_activeSince; }
    std::uint32_t GetGoodsReceived() const { return m_goodsReceived; }
    std::uint16_t GetPositionIndex() const { return m_positionIndex; }
    std::uint8_t GetShips() const { return m_ships; }
    std::uint8_t GetCannons() const { return m_cannons; }
    std::uint8_t GetLayoutIndex() const { return m_layoutIndex; }
    std::uint32_t GetSettings() const { return m_settings; }
    void SetSettings(std::uint32_t settings) { m_settings = settings; }
    // Bit 0: under military protection.
    std::uint32_t GetProtection() const { return m_protection; }
    void SetProtection(std::uint32_t protection) { m_protection = protection; }
    void SetDelayStrength(std::uint16_t d) { m_settings = (m_settings & ~0xffff00u) | (std::uint32_t(d) << 8); }
    std::uint16_t GetDelayStrength() const { return std::uint16_t(m_settings >> 8); }
    MapPos GetHideoutPoint() const { return m_hideout; }
    CPlaceLists& GetPlaces() { return m_places; }
    CHouseArray& GetBuildings() { return m_buildings; }

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    // The index of the island's pirate name (0-29).
    std::uint8_t NameIndex = 0;
    std::uint8_t FirstNameId = 0;
    // The island's own convoys, wherever they are.
    CHandleList Convoys{CConvoyHandle::TYPE_ID};
    // The convoys lying at the island (its place lists' convoys).
    CHandleList& LyingConvoys = m_places.Convoys;

private:
    // Takes the position again after a read: the saved index when it is free in both pirate
    // tables, else the next free one; without one the island keeps its saved map position.
    void PlaceAfterRead(std::uint16_t index);
    void ArmConvoy(CKonvoi& convoy, bool fromPlaces);
    void ReportKnown();
    // Takes the position index (or the next one free in both pirate tables) and its points.
    void TakePosition(std::uint16_t index);
    void ReleasePosition();

    CIslandHandle m_handle;
    CPlaceLists m_places;
    CStadtHandle m_town;
    CHouseArray m_buildings;
    std::uint32_t m_strength = 0;
    std::uint32_t m_forceValue = 0;
    std::uint32_t m_activeSince = 0;
    std::uint32_t m_goodsReceived = 0;
    std::uint32_t m_pendingBootyShare = 0;
    std::uint32_t m_bootyPaid = 0;
    std::uint16_t m_rewardUnits = 0;
    std::uint16_t m_positionIndex = NO_POSITION;
    std::uint8_t m_layoutIndex = 255;
    std::uint8_t m_ships = 0;
    std::uint8_t m_cannons = 0;
    std::uint8_t m_houses = 0;
    std::uint8_t m_bootySharePercent = 0;
    std::uint8_t m_goodsRemainder = 0;
    std::uint32_t m_settings = NEW_SETTINGS;
    std::uint32_t m_flags = 0;
    std::uint32_t m_protection = 0;
    std::uint32_t m_lastGrowthReport = 0;
    std::unique_ptr<CHouseMap> m_houseMap;
    MapPos m_hideout{32767, 32767};
    std::uint8_t m_positionTaken = 0;
};

// The pirate islands of the world (handle type 7), with what they share.
class CPirateIslands : public SimuArrayFixed<CPiratesIsland, CIslandHandle> {
public:
    // Bit i set while pirate name index i is in use; saved right after the island array.
    std::uint32_t nameMask = 0;
    // World time of the last pirate raid on a town (not saved).
    std::uint32_t lastRaidTime = 0;
};
extern CPirateIslands g_Islands;
// The town battle records a pirate raid on a town: pirates raid a town again only 5120 ticks
// later.
void SetLastPirateRaidTime(std::uint32_t time);
extern sigc::signal<void(CIslandHandle)> IslandKnownSignal;
extern sigc::signal<void(CIslandHandle)> IslandRemovedSignal;

// The island a new pirate convoy at the position belongs to: a new island while fewer than five
// and fewer than the player's rank stand, else the nearest computer island.
CIslandHandle FindIslandForConvoy(MapPos position);
// The player's own island near the convoy (founded through a pirate character of the town): the
// convoy joins it with a new captain and 5000 more sailors (to its places) and sails there;
// empty when the convoy does not exist or no approach point is free.
CIslandHandle FoundPlayerPirateIsland(CConvoyHandle convoy, CStadtHandle town, std::uint8_t founder, std::uint8_t share,
                                      std::uint8_t firstNameId, std::uint8_t nameIndex);
// Founds a computer island; empty when five exist or no position is free.
CIslandHandle CreatePirateIsland();
// Tops the world's computer islands up to the number a level asks for (0-1 none, 2 one, 3-4
// two, 5 three, 6 four, 7 and more five).
void EnsurePirateIslandCount(std::uint32_t level);
std::uint8_t PirateIslandTarget(std::uint32_t level);
// A free pirate name index drawn with the world's generator (the mask is cleared when full).
std::uint8_t PickPirateName();
// The islands' part of the savegame: the slot array, then the name mask. A bad block throws
// CLoadExeption and leaves no island.
void WritePirateIslands(CMemStream& stream);
void ReadPirateIslands(CMemStream& stream, std::uint32_t version);
// Clears the islands and the module values (the game flow's reset).
void ResetPirateIslands();
