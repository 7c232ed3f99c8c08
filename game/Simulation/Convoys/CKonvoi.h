// A convoy: one to ten ships that move on the sea map as one object, dock in towns and at pirate
// islands, carry cargo, crew and arms, and fight. It is a moving map object (with the three
// fields of the convoy map-object base) and carries the convoy data part with its own fields.
#pragma once

#include "Simulation/CFixed64.h"
#include "Simulation/Convoys/CConvoy.h"
#include "Simulation/Convoys/CConvoyMorale.h"
#include "Simulation/Convoys/ShipStates.h"
#include "Simulation/Map/CMoveableMapObject.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayFixed.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

class CAutoTradeRoute;
class CTradeDest;
class CTownMarkets;

// The fields of the convoy map-object base.
class CConvoyMapObject : public CMoveableMapObject {
public:
    CStadtHandle BaseTown;
    std::uint16_t HostileMask = 0;
    std::int16_t TownsVisited = 0;
};

class CKonvoi : public CConvoyMapObject, public CConvoy {
public:
    static constexpr const char* MODULE = "konvoi";
    static constexpr std::int32_t NO_PACKET_NODE = 237;
    // A block that names a trade route or trade-destination record, which this build cannot read.
    static constexpr std::int32_t UNREADABLE_RECORD = 238;
    static constexpr std::int32_t MORALE_MAX = 5;
    static constexpr int MAX_PACKETS = 5;
    static constexpr std::uint32_t TASK_NONE = 0, TASK_ATTACK = 1, TASK_CIRCLE = 2, TASK_STAY = 3;

    struct SPacket {
        CMissionHandle key;
        std::uint8_t a = 0;
        std::uint8_t b = 0;
    };

    explicit CKonvoi(CConvoyHandle handle);
    ~CKonvoi() override;

    CConvoyHandle GetHandle() const override { return m_handle; }

    // Map object.
    void MarkVisible() override;
    std::int32_t GetSpeed() const override;
    std::int32_t GetPlacementValue() const override { return 100; }

    // The faults the tick met and passed over since the start (each is logged): states that a
    // check would refuse end that convoy's step for the tick instead of the game.
    static std::uint32_t StepFaults();

    // The convoy's step of one world tick, by its state: at sea it moves, wears, chases and
    // decides; in town it waits and runs its harbour tasks; in repair it repairs.
    void TimeStep();
    // Asks the cache for the line the tick reads of every convoy (the flags and the state, the
    // morale and the wait): the tick's walk asks it of the convoys some places ahead. Nearer on,
    // the record's first line is asked for as well (the position and the chain a move reads),
    // without reading the state: a read there would wait on the line asked for before.
    void PrefetchTickLine() const { __builtin_prefetch(&Flags); }
    void PrefetchTick() const { __builtin_prefetch(this); }
    void TimeStepSea();
    void TimeStepReady();
    void UnloadAtIsland();
    // Renews or ends the mission task; whether a task remains.
    bool TaskStep();
    // A storm's touch: hull damage, and a convoy without ships left sinks.
    void OnTouch(std::uint32_t handle, std::int32_t amount) override;

    // Harbour tasks: the phases of a stay in town, and the automatic repair and crewing.
    void TimeStepHarbourTasks();

    // The trading of computer traders, transports and treasure fleets.
    struct SRating {
        std::uint8_t good = 255;
        CFixed64 gain;
        std::int16_t amount = 0;
    };
    static constexpr std::uint8_t NO_GOOD = 20;
    static std::uint8_t AI_CalcSingleExVec(CConvoyHandle convoy, CStadtHandle from, CStadtHandle to, SRating* items,
                                           std::int16_t minAmount, bool useCapacity);
    static void SortRatings(SRating* items, int count);
    bool AI_TradeInTown();
    // The units of each good the convoy brings to a town it is enlisted at (for its goods in
    // transit); false when the convoy is not bound for that town.
    bool GetTransitUnitsFor(CStadtHandle town, std::uint32_t (&units)[CConvoy::GOODS]);

    // Encounters and arrivals.
    void ScanForEncounters();
    bool CanAttack(CKonvoi& other);
    // The convoy types (a bit each) that CanAttack may take up for this convoy as its own state
    // stands: it refuses every other type without changing anything. All bits while on a task.
    std::uint32_t AttackableTypes() const;
    bool ChaseTarget();
    void ChaseTargetPlayer();
    void OnArrival();
    bool IsApproaching(const CMoveableMapObject& other) const;
    bool IsAtMapExit() const;
    // Buccaneers: a military convoy with a raiding commission against a target nation (TypeData:
    // byte 0 readiness, byte 1 the chosen action, byte 2 the target nation).
    void BecomeBuccaneer(std::uint8_t nation, std::uint8_t readiness);
    bool BuccaneerCanRaid() const;
    void BuccaneerReset();
    bool BuccaneerChooseAction();
    void BuccaneerRaid();
    std::uint8_t GetBuccaneerAction() const { return std::uint8_t(TypeData >> 8); }
    std::uint8_t GetBuccaneerTarget() const { return std::uint8_t(TypeData >> 16); }
    // The moves of pirates, military convoys and buccaneers that lie still or arrive.
    void PirateDecide();
    void MilitaryNextMove();
    void BuccaneerNextTown();
    // A military convoy's hostility bits from its nation's wars and the player's reputation
    // (a nation above 3 clears them).
    void UpdateHostility(std::uint8_t nation);
    // The island's six hostility bits; all bits for no island.
    void SetHostileFromIsland(CIslandHandle island);
    // Sets (true) or clears the coast-attack bit for a pirate arriving in a town.
    bool CheckCoastAttack(CStadtHandle town, std::int32_t cannons);
    // Sets (true) or clears the coast-attack bit for a buccaneer in a town it may raid: the nation
    // is at war with the town's, the town's wealth is above 3, and the cannons outgun its harbour
    // towers (20 each) or its unemployed are fewer than the crew.
    bool CheckRaidTarget(CStadtHandle town, std::int32_t cannons, std::int32_t crew, std::uint8_t nation);
    // A pirate's target town: a town of the hostile nation with the fewest military convoys per
    // town; a random entry of the world's town table without one.
    CStadtHandle PickPirateTargetTown() const;
    // A sea point to lie in wait on a route near a town of the town's nation (or a drawn one); the
    // town is replaced by the town chosen.
    MapPos ChoosePirateAmbush(CStadtHandle& town) const;
    // Military fleets: the goal (a town or a convoy handle), the ships up to the fleet size, the
    // check and the renewal in a seat town.
    void SetMilitaryGoal(std::uint32_t goal);
    void FillMilitaryFleet(CStadtHandle town, std::uint8_t nation);
    bool IsMilitaryFleetComplete() const;
    void RenewMilitaryFleet();
    // A treasure fleet's next town of its circuit: empty when it has seen enough towns.
    CStadtHandle NextTreasureTown(std::uint8_t nation, CStadtHandle current);

    // The automatic trade route (player convoys only; created on first use) and the
    // trade-destination record (created on first use).
    CAutoTradeRoute* GetAutoTradeRoute();
    CAutoTradeRoute* FindAutoTradeRoute() const { return m_route.get(); }
    bool HasActiveAutoTrade() const override;
    // A player order: the route switches off.
    void ResetAutoTradeRoute();
    CTradeDest& GetTradeDest();
    CTradeDest* FindTradeDest() const { return m_tradeDest.get(); }

    void ResetRuntime();
    void InitTradePhase();
    std::uint32_t GetSpeedFactor() const;

    // Ships.
    bool HoldsShip(CSchiffHandle ship) const;
    // Takes the ship into the first free slot; false when all ten are taken.
    bool AddShip(CSchiffHandle ship);
    void RemoveShip(CSchiffHandle ship);
    // Recomputes the ship totals and the load from the ships and the cargo.
    void UpdateDerived();
    // Brings the ship counter of the island that owns this pirate convoy up to date.
    void RecountOwnerIsland() const;
    void RecountCrewFromShips();
    // The cannons aboard (arms kind 5) summed from the ships.
    void RecountGunsFromShips();
    void RemoveArms(int kind, std::int32_t n);

    // Links.
    // Sets the type and marks the convoy on the map as a computer trader's or not, for the walks
    // that pass over those; every change of the type in the game goes through here.
    void SetType(std::uint32_t type);
    CHaendlerHandle GetOwnerTrader() const;
    CIslandHandle GetOwnerIsland() const;
    void LeaveOwner();
    void SetOwnerTrader(CHaendlerHandle trader);
    void AddToNationList(std::uint32_t kind, std::uint8_t nation);
    void SetMissionLink(CHaendlerHandle trader);
    // Joins the island's own convoys (type 7 for the player's island, else 3; no nation).
    void AddToIslandList(CIslandHandle island);
    // A pirate without an island joins the nearest computer island (or a new one).
    void EnsureIsland(MapPos position);
    // Lies at the island (state 7, in its lying convoys).
    void SetIsland(CIslandHandle island);
    // Lies in the town (admitted or landed); fromSea: it came in from the sea, and the town's
    // harbour picture shows it sailing in to its berth.
    void SetTownHandle(CStadtHandle town, bool fromSea = false);
    void LeavePlace();
    // A storm sank the last ship: a player convoy stays as sunk (state 1), any other is destroyed
    // (the object is gone afterwards).
    void LeavePlaceAndSink();
    void SetBattle(CBattleHandle battle);
    void ClearBattle();
    void SetDefeated();
    void SetState(std::uint32_t state);
    void JoinBattle(CBattleHandle battle);
    void LeaveBattle();
    void SetTown(CStadtHandle town);

    // What the battles ask of a convoy.
    // Marks the battle ships by the convoy's type before a fight.
    void SelectBattleShips();
    // Moves a ship with its share of goods and arms to the other convoy; false when this convoy
    // does not hold the ship or the other has no free slot.
    bool MoveShipWithCargo(CSchiffHandle ship, CKonvoi& other);
    // Moves the ships that are afloat and did not flee, with their share of the cargo and their
    // guns and sailors, into a new convoy of type 10 in this convoy's battle (a treasure fleet
    // passes on a share of its treasure by capacity); its handle, or empty when no ship moved.
    CConvoyHandle SplitIntact();
    // Takes over the other convoy's crew, ships, goods and arms kinds 2-5 and destroys it; the
    // caller's handle is emptied.
    void TakeOverConvoy(CConvoyHandle& other);
    // Dissolves the convoy in its town: the other convoy (when given) takes its cargo and crew,
    // its ships are laid up in the town and the owner's office there takes the goods left; the
    // convoy is destroyed (the object is gone afterwards).
    void Dissolve(CConvoyHandle other);
    void RecalcAll() { UpdateDerived(); }

    // Fleet operations of the screens. The checked add of a ship: it exists, the convoy has room,
    // and (but for type 10) the ship lies in the convoy's town, is not in repair and has the
    // convoy's owner; it leaves its former convoy.
    bool TakeShip(CSchiffHandle ship);
    // Moves one ship (without cargo) to the other convoy, which gives it its owner; false (the
    // ship stays) when the other refuses it.
    bool MoveShip(CKonvoi& other, CSchiffHandle ship);
    // Lays the ship up in the convoy's town (nothing at sea); a convoy left without ships is
    // destroyed (the object is gone afterwards).
    void ReleaseShipToTown(CSchiffHandle ship);
    // In the same town, neither convoy only landed: up to n sailors (at most this crew and the
    // other's free places) go over and mix their morale in; the number moved.
    std::int32_t TransferCrew(CKonvoi& other, std::int32_t n);
    // In the same town, neither only landed: the captain goes over (the other's captain comes
    // back); a convoy on an automatic route without an experienced captain restarts the route.
    bool TransferCaptain(CKonvoi& other);
    // The nearest convoy within 100 units that this one may attack becomes the target.
    void FindVictim(std::uint8_t minRank);
    void ClearEncounterWait() { ClearEncounterTime(); }
    // Ends a buccaneer's buccaneer state.
    void EndBuccaneer();

    // Single fields.
    CStadtHandle GetDestTown() const { return GetGoalTown(); }
    CStadtHandle GetNextTFTown() const { return TradeDestTown; }
    CIslandHandle GetIsland() const { return Island; }
    std::uint8_t GetTransitPhase() const;
    void ClearTradeDestTown();
    void StartRepair(std::uint32_t ticks);
    std::uint32_t GetRepairTicksLeft() const;
    void ClearEncounterTime();
    bool HasDamagedShip() const;
    int CountTradeHistory() const;
    void AdjustCrewToShips();
    void EstimateArrival();
    void DismissSailors(std::uint32_t n);
    // Up to n sailors from the town, at most its sailors and the free crew places.
    void HireSailors(std::uint32_t n);
    std::uint8_t GetFlagNation() const;

    // Town business and guard.
    void SetDoneInTown();
    std::uint32_t FinishMilitaryStay();
    bool HasBattleShip() const;
    bool CanGuard() const;
    void SetGuard(bool on);
    void CheckGuard();

    // Mission tasks.
    void SetTaskAttack(CConvoyHandle convoy);
    void SetTaskCircle(MapPos pos, std::uint16_t radius, CConvoyHandle target, std::uint8_t nation,
                       std::uint32_t until);
    void SetTaskStay(MapPos pos, CConvoyHandle target, std::uint8_t nation, std::uint32_t until);
    void ClearTask();
    bool TaskHolds();
    bool InTaskArea() const;

    // Mission packets.
    bool AddPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b);
    bool RemovePacket(CMissionHandle key, std::uint8_t b);
    bool HasPacket(CMissionHandle key, std::uint8_t a, std::uint8_t b) const;
    const std::vector<SPacket>& GetPackets() const { return m_packets; }

    // Voyages: leaving a town or an island and setting out on a way.
    static constexpr std::uint8_t QUESTION_SAIL_WARNINGS = 19;
    static constexpr std::uint32_t WARN_MORALE = 0x2, WARN_CREW = 0x4, WARN_HULL = 0x8, WARN_HULLS = 0x10,
                                   WARN_LOAD = 0x20, WARN_CANNONS = 0x40;
    static constexpr std::uint32_t FLAG_TRANSIT_REGISTERED = 0x1000;
    // True at sea, when done in town, and when nothing is wrong with ships, crew and cargo;
    // otherwise false, and the player is asked about his own convoy (question 19 with the
    // warning bits) unless a tick is running.
    bool CheckBeforeSailing();
    // Leaves the town or island the convoy lies at and sets the way to the position; false when
    // the convoy may not sail.
    bool StartVoyage(MapPos position);
    // Sails to a town; false when the convoy lies there already. Throws NOrvane::CException for
    // a town that does not exist and for a computer trader sent elsewhere than its planned town.
    bool StarteFahrtZu(CStadtHandle town);
    // Sails to the island's anchor position; false when the island does not exist.
    bool SailToIsland(CIslandHandle island);
    // The player's way points: a docked convoy first leaves its town towards the first of them;
    // at sea the convoy takes the way through all of them.
    void SetWayPoints(const CPosList& points);
    // A player's chase order: a visible target of another owner is kept, the way is dropped.
    void SetChaseTarget(CConvoyHandle target);

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    std::uint32_t TypeData = 0;
    std::uint32_t TownSet[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    CStadtHandle LastRaidTown;
    std::uint32_t ArrivalTick = 0;
    std::uint32_t LastStormTick = 0;
    std::uint32_t NextEncounterTick = 0;
    std::uint8_t TradePhase = 255;
    std::uint32_t SpareValue = 0;
    MapPos SparePos;
    std::uint8_t GoHome = 0;
    CStadtHandle TradeDestTown;
    std::uint8_t TradeGood = 255;
    std::uint8_t TradeHistory = 0;
    CConvoyHandle TaskTarget;
    std::uint8_t TaskNation = 255;
    MapPos TaskPos;
    std::uint16_t TaskRadius = 100;
    std::uint32_t TaskUntil = 0;

private:
    // The facets that take the convoy's decisions work on its own fields.
    friend class CConvoyVoyage;
    friend class CConvoyTrade;
    friend class CConvoyFleet;
    friend class CConvoyFleetOps;

    void SailToMapEdge();
    void SailHomeOrPlanned();

    CConvoyHandle m_handle;
    // Front to back.
    std::vector<SPacket> m_packets;
    std::unique_ptr<CAutoTradeRoute> m_route;
    std::unique_ptr<CTradeDest> m_tradeDest;

public:
    // What the scheduled events call: the military order against a nation (the raiding
    // commission, BecomeBuccaneer), the course check of the steering event (FindVictim with the
    // state as the least rank) and its link to a convoy. The events read the strength value as
    // ShipValue (the ships' fighting value), the linked convoy as Target and the mode bits as
    // HostileMask.
    void MilitaryOrder(std::uint8_t nation, std::uint32_t count);
    void SetCourseState(std::uint8_t state);
    void LinkConvoy(CConvoyHandle target) { Target = target; }
    // Least form (its owner is the events' follow class): the convoy byte it compares.
    std::uint8_t GetConvoyByte() const { return m_convoyByte; }

private:
    std::uint8_t m_convoyByte = 0;
};

// The point where a convoy leaves or enters the sea map, chosen from its position.
MapPos PickMapEdgePos(MapPos position);

// The convoys of the world (handle type 2).
extern SimuArrayFixed<CKonvoi, CConvoyHandle> g_Convoys;

// Open water next to a harbour: the first of 32 points 128 map units (in |dx| + |dy|) around the
// centre, starting at a random one; else a random point near it moved onto water.
MapPos FindHarbourExit(MapPos centre);

// A convoy came into the player's sight: (convoy).
extern sigc::signal<void(std::uint32_t)> g_ConvoySightedSignal;

// A convoy of a trader entered a town, or any convoy left one: (town, convoy).
extern sigc::signal<void(std::uint32_t, std::uint32_t)> g_TownConvoySignal;
