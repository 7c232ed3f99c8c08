// The model of one real-time sea battle: the battlefield with its size, wind and rocks, up to 15
// ships of two sides, the cannon balls in flight and the rules that decide when the battle is
// over and who won. The battles fought in 3D embed it, call Init, add the ships, step it every
// msecTS milliseconds until it reports its end, and then read the ships' fates.
//
// The player's ship takes its orders through SetPlayerShipTarget, SetPlayerSails, FirePlayerShip,
// FirePlayerSide, SetPlayerMunition and OrderPlayerSide. While no sea-battle view is shown to
// give them, the battle steers the player's ship itself (SetHelmsman).
#pragma once

#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CShipBase.h"
#include "SeaBattle/CShipLocal.h"
#include "SeaBattle/Coast/CCoastLine.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A town's gun tower as its battle hands it over: its place on the field, its column and row
// in the town, and the slot it is given.
class CShipCollider;

struct STowerEntry {
    float x = 0, y = 0;
    std::uint8_t column = 255, row = 255;
    std::uint8_t slot = 255;
};

class CSeaBattle {
public:
    static constexpr int SLOTS = 15;
    static constexpr std::uint8_t NO_SLOT = 255;
    static constexpr std::uint8_t NO_SIDE = 255;
    static constexpr const char* MODULE = "SeaBattle.cpp";
    static constexpr std::int32_t BAD_PRESENCE = 284;
    static constexpr std::int32_t SHIP_NOT_CREATED = 278;
    static constexpr std::int32_t BAD_FIELD = 290;
    static constexpr int MAX_ROCKS = 8;
    // Steps without a shot, a hit or a boarding after which a battle that cannot go on ends.
    static constexpr std::uint32_t STALL_STEPS = 12000;
    // The mark before the running part of the save block ("RUN{" little-endian).
    static constexpr std::uint32_t RUNNING_MARK = 0x7b4e5552u;
    // The oldest save version that may hold the running part.
    static constexpr std::uint32_t RUNNING_SINCE = 1089;
    // The running part's length: the battle's own values, then these per ship and per ball.
    static constexpr std::uint32_t RUNNING_BYTES = 28, RUNNING_SHIP_BYTES = 10, RUNNING_BALL_BYTES = 1;

    using Factory = std::unique_ptr<CSeaBattle> (*)();
    // A new, empty sea battle of the installed kind; a null factory goes back to the model.
    static std::unique_ptr<CSeaBattle> Create();
    static void SetFactory(Factory factory);

    CSeaBattle();
    CSeaBattle(const CSeaBattle&) = delete;
    CSeaBattle& operator=(const CSeaBattle&) = delete;
    virtual ~CSeaBattle();

    // The ship type's voxel collider, loaded on first request and kept while a battle lives;
    // none for a type of 18 or more or one whose collider files are missing.
    static CShipCollider* GetCollider(std::uint8_t type);

    virtual void Init(bool coast, std::uint8_t orientation, std::uint8_t obstacleLevel);
    // The new ship's slot, 255 when all 15 are taken.
    virtual std::uint8_t AddShip(CSchiffHandle ship, std::uint8_t duelFlag);
    // A gun tower in the first free slot (none when all are taken); the entry learns its slot.
    void AddShipFromRecord(STowerEntry& tower);
    // One battle step; true when the battle is over.
    virtual bool Step();
    virtual void UpdateShipMotion();
    virtual void UpdateShipMotionOnly();
    virtual CShipBase* GetShip(std::uint8_t slot) const;
    CShipLocal* GetLocal(std::uint8_t slot) const { return slot < SLOTS ? m_ships[slot].get() : nullptr; }
    // True when side 1 has more ships still fighting, or as many and the winner mark is not 0.
    virtual bool CountFightingShips() const;
    // The ship records of ships that left the field are marked fled.
    virtual void MarkFledShips();
    // The ships of the boarding ships (state 11), in slot order: what comes to single combat.
    std::vector<CSchiffHandle> GetBoardingShips() const;
    // The duel's result for every boarding ship (state 11): the winner's ships take the duel
    // mark, the loser's lose their crew.
    virtual void ApplyDuelResult(bool winnerPlayer, bool duelMark);
    // Moves the gun towers still marked to move by (dx, -dy x 1.6190476) and clears the mark.
    void ShiftTowers(float dx, float dy);

    virtual void Write(CMemStream& stream) const;
    virtual void Read(CMemStream& stream, std::uint32_t version);

    // The player's orders.
    CShipBase* FindControlledShip() const;
    void FindShipByHandle(CSchiffHandle handle);
    void FirePlayerShip();
    bool FirePlayerSide(std::uint8_t side);
    void SetPlayerShipTarget(float x, float y);
    void SetPlayerSails(float wanted);
    void SetPlayerMunition(std::uint8_t kind);
    void OrderPlayerSide(std::uint8_t order);
    void ReleaseFleeingShips();
    // While on (no view gives orders), the battle steers the player's ship itself.
    void SetHelmsman(bool on) { m_helmsman = on; }
    // The sea-battle view's camera: asked to follow a ship's slot (with a mode and a time) in a
    // special end scene. Without it the end phase has its plain length.
    using FollowShip = std::function<void(std::uint8_t slot, std::uint32_t mode, std::uint32_t time)>;
    void SetFollowShip(FollowShip follow) { m_followShip = std::move(follow); }
    // On the first step of an end phase: perhaps a long end phase that watches a ship sink.
    void ChooseEndScene();
    std::uint8_t GetEndKind() const { return m_endKind; }
    bool HasHelmsman() const { return m_helmsman; }

    std::uint32_t GetSelectionSecondsLeft() const;
    void MarkTowerActive(std::uint8_t slot) { m_towerActivity |= 1u << slot; }
    bool AddObstacle(float x, float y);
    // 3-7 rocks off a town's coast, from a generator of its own seeded with the seed.
    void PlaceCoastObstacles(std::uint32_t seed);
    CCoastHolder& GetCoastHolder() { return m_coastHolder; }
    const CCoastHolder& GetCoastHolder() const { return m_coastHolder; }
    // The side of the open sea of the town or island the battle is fought at (0-7, as Init was
    // given it); NO_SIDE at sea and in a battle read back.
    std::uint8_t GetCoastSide() const { return m_coastSide; }

    // Called by the ships.
    void OnShipHit(std::uint8_t slot);
    void BoardingFight(CShipLocal& ship);
    void KeepInside(CShipLocal& ship);
    bool CanBoard(const CShipLocal& a, const CShipLocal& b, int mode);
    void StartBoarding(CShipLocal& a, CShipLocal& b);
    // Two hulls that touch (a in a lower slot than b, both afloat or sinking): each is turned
    // about the meeting point away from the other and both share their momentum; true on contact.
    bool ResolveHullContact(CShipLocal& a, CShipLocal& b);
    // On contact: when either may board the other, both start boarding each other.
    void BoardingContact(CShipLocal& a, CShipLocal& b);
    // A boarding a, its opponent b still fighting, is drawn into the boarding.
    void LockBoarding(CShipLocal& a, CShipLocal& b);
    CBulletArray& Bullets() { return m_bullets; }
    // A ship asks the fleet planner to run in the coming step.
    void RequestPlan() { m_replan = true; }
    bool IsPlanRequested() const { return m_replan; }
    // Clears every ship's tactical memory and targeted mark and its motion's step factor.
    void BeginStep();
    // The fleet planner on the slot table: in full every LogMask + 1 steps, else lightly.
    void RunTactics();
    const CBulletArray& Bullets() const { return m_bullets; }

    std::uint8_t GetKindOfField() const { return m_sceneryLevel; }
    bool HasCoast() const { return m_coast; }
    std::uint32_t GetBattleStepCount() const { return m_battleStepCount; }
    std::uint32_t GetStepCount() const { return m_stepCount; }
    std::int32_t GetFieldWidth() const { return m_fieldWidth; }
    std::int32_t GetFieldHeight() const { return m_fieldHeight; }
    std::uint8_t GetWindDirection() const { return m_windDirection; }
    float GetWindAngle() const { return m_windAngle; }
    std::uint8_t GetWinner() const { return m_winner; }
    std::uint8_t GetPlayerSide() const { return m_playerSide; }
    std::uint8_t GetRockCount() const { return m_rockCount; }
    // The rocks' places (x, z), GetRockCount of them.
    const float (*Rocks() const)[2] { return m_rocks; }
    bool IsEnemyFleeing() const { return m_enemyFleeing; }

protected:
    void TestShipContacts();
    void NewWindDrift();
    // The ship's start position, moved to the nearest free place of the field's grid; keep takes
    // the start position as it is.
    void PlaceShip(CShipLocal& ship, std::uint8_t keep);
    void SteerPlayersShip();
    // The one description of the save block that Write and Read both walk.
    template <class V>
    void Fields(V& v);
    // What a running battle holds beyond the block's fixed form: the wind's exact angle and
    // drift, the end phase's counters, the planner's pending request, and per ship and ball the
    // values a step reads that the fixed form leaves out. Written after the fixed form behind
    // its own mark; a record without it reads as the fixed form alone gives it.
    template <class V>
    void RunningFields(V& v);

    CCoastHolder m_coastHolder;
    CBulletArray m_bullets;
    float m_rocks[MAX_ROCKS][2] = {};
    std::uint8_t m_rockCount = 0;
    CShipContainer m_container;
    std::unique_ptr<CShipLocal> m_ships[SLOTS];
    CShipLocal* m_slots[SLOTS] = {};
    std::uint32_t m_stepCount = 0;
    std::uint32_t m_battleStepCount = 0;
    std::uint32_t m_selectionTimer = 0;
    std::uint32_t m_endCounter = 0;
    std::uint32_t m_towerActivity = 0;
    std::uint32_t m_quietSteps = 0;
    std::int32_t m_fieldWidth = 0;
    std::int32_t m_fieldHeight = 0;
    float m_windAngle = 0;
    std::int16_t m_windDrift = 0;
    std::uint8_t m_windDirection = 0;
    std::uint8_t m_winner = 255;
    std::uint8_t m_playerSide = 255;
    std::uint8_t m_sceneryLevel = 255;
    std::uint8_t m_endKind = 0;
    bool m_replan = true;
    bool m_enemyFleeing = false;
    bool m_coast = false;
    std::uint8_t m_coastSide = NO_SIDE;
    bool m_helmsman = true;
    FollowShip m_followShip;
};
