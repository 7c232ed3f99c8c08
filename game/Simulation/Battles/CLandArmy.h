// The two armies of a land battle, ten unit slots each, and how a unit carries out its order on
// the field step by step: walking its path, fighting in contact, waiting when blocked.
#pragma once

#include "Simulation/Battles/CLandBattlefield.h"

#include <array>
#include <cstdint>
#include <vector>

class CLandUnit {
public:
    enum EKind : std::int32_t { NONE = -1, SWORDSMEN = 0, MUSKETEERS = 1 };
    enum EOrder : std::int32_t { IDLE = 0, MOVE = 1, ATTACK_UNIT = 2, ATTACK_GATE = 3, FOLLOW = 4 };
    enum EAction : std::int32_t { NO_ACTION = -1, WALKING = 0, CONTACT = 1, BLOCKED = 2 };

    // The blocked action's tries and its reach; the control sets them when it is made.
    static int s_blockedTries;
    static double s_blockedReach;

    bool IsAlive() const { return kind == SWORDSMEN || kind == MUSKETEERS; }
    SGridPos Cell() const { return NLand::CellOf(position); }

    void Reset(std::int32_t newKind, std::int32_t newMen);
    void SetPosition(SLandPos p, std::uint8_t h)
    {
        position = p;
        heading = h;
    }
    void SetOrder(std::int32_t newOrder, SGridPos cell, CLandUnit* unit, CLandGate* gate);
    void OrderMoveTo(std::int32_t newOrder, SGridPos cell);
    void OrderTarget(std::int32_t newOrder, CLandUnit* unit);
    void OrderGate(std::int32_t newOrder, CLandGate* gate, SGridPos cell);
    void Think() { RunWithThinking(1); }
    void Act() { RunWithThinking(0); }
    // True when the unit dies.
    bool TakeDamage(std::uint32_t d);
    // The parameters by kind and ground for this step's order.
    void SetParameters(const CLandBattlefield& field);

    std::int16_t side = 0;
    std::int32_t kind = NONE;
    std::uint16_t men = 0;
    SLandPos position;
    std::uint8_t heading = 0;
    SLandPos waypoint;
    double attackRange = 1.0;
    double followFactor = 0.8;
    double speed = 1.0;
    std::uint8_t running = 0;
    std::int32_t stamina = 0;
    std::int32_t order = IDLE;
    SGridPos orderCell;
    CLandUnit* targetUnit = nullptr;
    CLandGate* targetGate = nullptr;
    std::uint8_t thinking = 1;
    std::uint8_t needsPath = 1;
    std::int32_t retryCount = 0;
    CLandUnitMover* mover = nullptr;
    std::vector<SGridPos> path;
    std::int32_t action = NO_ACTION;

private:
    void RunWithThinking(std::uint8_t think);
    bool RunOrder();
    // A path search now in the think turn, or the wish for one; false when the order must wait.
    bool SearchPath();
    // A target unit's order: false when it ended (the target is gone) or waits for a path.
    bool TrackTarget();
    // The action, and the order's end when the action answers false.
    void RunOrEnd();
    bool RunAction();
    bool NextWaypoint(bool removeReached);
    bool Move();
    void EndOrder();
};

class CLandArmy {
public:
    static constexpr int UNITS = 10;
    struct SMen {
        std::uint32_t swordsmen = 0;
        std::uint32_t musketeers = 0;
    };

    CLandArmy(std::uint16_t side, std::int32_t attackerFlag);

    SMen CountMen() const;
    std::uint32_t TotalMen() const;
    bool HasLivingUnit() const;
    int UnitAt(SGridPos cell) const;

    std::uint16_t side;
    std::int32_t attackerFlag;
    std::array<CLandUnit, UNITS> units;
};

// The unit counts and the men per unit of each kind of both sides.
struct SLandUnitSizes {
    struct SSide {
        std::uint32_t units[2] = {0, 0};
        std::uint32_t perUnit[2] = {0, 0};
    } side[2];
};
SLandUnitSizes SizeLandUnits(CLandArmy::SMen attackers, CLandArmy::SMen town);
SGridPos GetFormationOffset(int i);
void PlaceLandArmies(CLandBattlefield& field, CLandArmy& attackers, CLandArmy& town, CLandArmy::SMen attackerMen,
                     CLandArmy::SMen townMen, bool strongGates);
