// One ship (or gun tower) inside a sea battle: its base binds it to the ship record, its motion
// sails it, its deck fires, and a state machine decides each step what it does. The step reports
// flags that the battle's end rule reads.
#pragma once

#include "SeaBattle/CCannonContainer.h"
#include "SeaBattle/CShipBase.h"
#include "SeaBattle/CShipCourse.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipMotion.h"

#include <cstdint>

class CCannonBall;

class CShipLocal : public CShipBase {
public:
    // Step flags.
    static constexpr std::uint8_t FLAG_ON_OWN = 1, FLAG_WAITING = 2, FLAG_ENEMY = 4, FLAG_PLAYER = 8, FLAG_ATTACK = 16;
    static constexpr std::uint8_t NO_TARGET = 255;
    static constexpr float NO_COURSE = 1000.0f;

    void SetUp(std::uint8_t slotIndex, CSchiffHandle handle, std::uint8_t duelFlag);
    void SetUpTower(std::uint8_t slotIndex, float x, float y, std::uint8_t column, std::uint8_t row);
    std::uint8_t Step();
    bool OnHit(const CCannonBall& ball);
    void MakeSteered(float x, float y);
    void ReturnToWaiting();
    void GiveUp();
    void Order(std::uint8_t order);
    void SetMunition(std::uint8_t kind);
    void ChooseMunition();
    void SetTargetPoint(float x, float y);
    void FireBroadsides();
    // Fires one loaded side at its aim; true when it fired.
    bool FireSide(std::uint8_t side);
    void RecomputeStrength();
    float GetCrewFactor() const;
    void Sink();
    void DriftApart();
    void GetPoint(float& x, float& y, int kind) const;
    bool IsPreparedToBoard() const { return deck.munition == 0; }
    bool IsInsideField() const;
    bool IsInsideMargin() const;
    bool IsNearEdge(float d) const;
    std::uint8_t GetSlot() const { return slot; }
    // A tower keeps its kind once its move mark is cleared.
    bool IsTower() const { return (flags2 & TOWER) != 0 || (type == 17 && (state == 4 || state == 12)); }
    bool IsFighting() const { return state == 8 || state == 9 || (state >= 13 && state <= 27); }
    CShipLocal* CourseTarget() const;
    // The heading that brings a broadside to bear on the target, away from the field's edge.
    float BroadsideCourse(const CShipLocal& target) const;
    // The convoy's stock of a munition kind; computer ships fire without stock.
    std::int32_t MunitionStock(std::uint8_t kind) const;
    void TakeMunition(std::uint8_t kind);
    // The mission event "OnBattleShipStatus" with the ship's handle and the status.
    void Status(std::uint32_t status) const;

    template <class V>
    void Fields(V& v)
    {
        BaseFields(v);
        motion.Fields(v);
        deck.Fields(v);
        memory.Fields(v);
        course.Fields(v);
        F32(v, strength);
        v.U8(wasSteered);
        std::int32_t s = state;
        v.S32(s);
        if constexpr (V::IS_READER) {
            v.Check(s >= 0 && s <= 27, SHIP_MODULE, BAD_STATE_VALUE);
            state = std::uint8_t(s);
            targeted = 0;
            NShipGeometry::OutlinePoints(type, outline);
            if (!IsTower())
                deck.DeriveAim(*this);
        }
    }

    CShipMotion motion;
    NShipGeometry::SPoint outline[5] = {};
    CCannonContainer deck;
    CDangerMap memory;
    CShipCourse course;
    float strength = 0;
    std::int32_t targeted = 0;
    std::uint8_t slot = 255;
    std::uint8_t wasSteered = 0;
    bool inContainer = false;

private:
    void LeaveField(std::uint8_t status);
    bool AimOf(std::uint8_t side, float& ax, float& ay, const CShipLocal*& aimShip) const;
};
