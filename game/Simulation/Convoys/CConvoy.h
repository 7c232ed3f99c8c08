// The data part of a convoy: its ships and their totals, its links by handle (type, nation,
// owner, town, island, battle, captain, a second trader) and its cargo.
#pragma once

#include "Simulation/Convoys/CConvoyMorale.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

// Convoy types.
enum EConvoyType : std::uint32_t {
    CONVOY_NONE = 0,
    CONVOY_PLAYER = 1,
    CONVOY_AI_TRADER = 2,
    CONVOY_PIRATE = 3,
    CONVOY_MILITARY = 4,
    CONVOY_TRANSPORT = 5,
    CONVOY_TREASURE = 6,
    CONVOY_PIRATE_SPARING = 7,
    CONVOY_MISSION = 8,
    CONVOY_BUCCANEER = 9,
    CONVOY_SPLIT = 10,
};

// Script-visible convoy flags and the internal bits the creation sets.
constexpr std::uint32_t CONVOY_FLAG_TREASURE_NEW = 0x2;
constexpr std::uint32_t CONVOY_FLAG_DELAY_5 = 0x4;
constexpr std::uint32_t CONVOY_FLAG_FENCING = 0x8;
constexpr std::uint32_t CONVOY_FLAG_LEAVE_MAP = 0x10;
constexpr std::uint32_t CONVOY_FLAG_PIRATE = 0x20;
constexpr std::uint32_t CONVOY_FLAG_INACTIVE = 0x40;
constexpr std::uint32_t CONVOY_FLAG_SPLIT = 0x80;
constexpr std::uint32_t CONVOY_FLAG_WELCOME = 0x80000;
constexpr std::uint32_t CONVOY_FLAG_FORCE_ATTACK = 0x100000;
constexpr std::uint32_t CONVOY_FLAG_NO_FENCING = 0x200000;
constexpr std::uint32_t CONVOY_FLAG_DELAYED_DESTRUCTION = 0x400000;
constexpr std::uint32_t CONVOY_FLAG_SMUGGLE = 0x800000;
constexpr std::uint32_t CONVOY_FLAG_PROTECTED = 0x1000000;

class CCaptain;

class CConvoy {
public:
    static constexpr int MAX_SHIPS = 10;
    static constexpr int GOODS = 20;
    static constexpr int ARMS = 6;
    static constexpr std::uint8_t NO_NATION = 255;
    static constexpr std::uint32_t NO_OWNER = 0xffffffff;

    CConvoy() = default;
    virtual ~CConvoy() = default;
    virtual CConvoyHandle GetHandle() const = 0;

    // The captain record when the captain handle resolves to one in use.
    CCaptain* GetCaptain() const;
    // Empties the captain handle when its captain names another convoy.
    void ValidateCaptainLink();
    // Takes a captain whose convoy is this one; the former captain, when it still names this
    // convoy, is destroyed.
    void SetCaptain(CCaptainHandle captain);
    // Whether the convoy sails an active automatic trade route. The convoy answers from its route;
    // a query installed here (tests of the battles) can mark further convoys as on a route.
    virtual bool HasActiveAutoTrade() const;
    using AutoTradeQuery = bool (*)(const CConvoy& convoy);
    static void SetAutoTradeQuery(AutoTradeQuery query);

    // The kind the interface shows: 3 (pirate) for a convoy flagged pirate, else its type.
    std::uint32_t GetDisplayKind() const { return (Flags & CONVOY_FLAG_PIRATE) != 0 ? 3u : Type; }
    // The crew's pay per day: 5 gold a sailor, nothing while the convoy lies in a town's shipyard
    // for repair (state 3). Wide enough for any crew, so a large one never wraps.
    std::uint32_t GetCrewPay() const { return State == 3 ? 0u : 5u * Crew; }

    CSchiffHandle Ships[MAX_SHIPS];
    std::uint16_t Capacity = 0;
    std::int16_t CrewShare = -1;
    std::uint16_t GunPlaces = 0;
    std::uint16_t Crew = 0;
    std::uint16_t MaxCrew = 0;
    std::uint16_t BattleCrew = 0;
    std::uint16_t ShipValue = 0;
    std::uint8_t LeadShipType = 0;
    std::uint8_t BattleGuns = 0;
    std::uint8_t BattleGunPlaces = 0;
    CStadtHandle Town;
    CIslandHandle Island;
    CBattleHandle Battle;
    // The convoy's captain.
    CCaptainHandle Captain;
    CHaendlerHandle Trader;
    std::uint32_t Owner = NO_OWNER;
    std::uint8_t Nation = NO_NATION;
    std::uint16_t Load = 0;
    std::int16_t Goods[GOODS] = {};
    std::uint32_t GoodsValue[GOODS] = {};
    std::int16_t Arms[ARMS] = {};
    std::uint32_t ArmsValue[ARMS] = {};
    // Index of the convoy's name in the name lists (0xffff none).
    std::uint16_t NameIndex = 0xffff;

    // What the tick reads of every convoy, in one cache line: a convoy lying in a town reads
    // nothing else, one at sea its way besides.
    alignas(64) std::uint32_t Flags = 0;
    std::uint32_t State = 12;
    std::uint32_t Type = CONVOY_NONE;
    std::uint32_t Speed = 0;
    CConvoyMorale Morale;
    std::uint32_t WaitTicks = 255;
    std::uint32_t Task = 0;  // none
    CConvoyHandle Target;
    std::uint8_t ShipCount = 0;
    std::uint8_t Condition = 0;
    // The sea wear the ships owe (CConvoyRepair::ApplySeaWear): the ticks counted, the ticks ahead
    // that change no speed band and no condition and wreck no ship, and the condition and the speed
    // they keep. Never saved: a save writes the worn hulls, and a loaded convoy owes nothing.
    std::uint8_t WearCondition = 0;
    std::uint32_t WearDue = 0;
    std::uint32_t WearCalm = 0;
    std::uint32_t WearSpeed = 0;
    // The repair the ships owe (CConvoyRepair::RepairStep): the counter of the span's first
    // counted tick (0 without a span), the ticks counted, the ticks ahead in which every ship
    // gains what it gained in the walk, and the walk's sums of the hulls, the maxima and the
    // gains. Never saved, as the sea wear; sized to keep the convoy's record within its lines.
    std::uint16_t RepairFrom = 0;
    std::uint8_t RepairDone = 0;
    std::uint8_t RepairAhead = 0;
    std::uint32_t RepairHull = 0;
    std::uint32_t RepairMax = 0;
    std::uint32_t RepairGain = 0;
};
