// The cannon deck of a battle ship: where each cannon sits, which broadside it belongs to,
// whether it is intact, and the two broadsides' loading and firing, one cannon per step, with
// the munition kinds and the readying for boarding (kind 0).
#pragma once

#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/SeaBattleFields.h"

#include <cstdint>
#include <vector>

class CShipLocal;

struct CCannon {
    float x = 0, y = 0, z = 0;
    std::uint8_t index = 0;
    std::uint8_t intact = 1;
    std::uint8_t fired = 0;
};

class CCannonContainer {
public:
    static constexpr std::int32_t BUSY = 131072;

    void SetUp(CShipLocal& ship, std::uint8_t cannons);
    void SetUpTower();
    // The spread and the aim tolerance from the ship's captain or the player's rank; not saved.
    void DeriveAim(const CShipLocal& ship);
    void Step(CShipLocal& ship);
    void StepTower(CShipLocal& ship);
    void FireSide(std::uint8_t side, float x, float z, float y);
    void SetMunition(CShipLocal& ship, std::uint8_t kind);
    void ResumeAfterBoarding(CShipLocal& ship);
    bool DestroyNearestCannon(SVec3 point, std::uint8_t side);
    float GetRange() const;
    float GetRangeSquared() const;
    float GetAimHeight(std::uint8_t kind) const;
    float GetReloadProgress(std::uint8_t side) const;
    // The reload of a broadside in steps: morale factor x crew factor x Dload / msecTS.
    static std::uint16_t ReloadSteps(const CShipLocal& ship);
    std::uint8_t IntactOnSide(std::uint8_t side) const;
    bool IsLoaded(std::uint8_t side) const { return side < 2 && timer[side] <= 0 && cannonsPerSide[side] > 0; }

    template <class V>
    void Fields(V& v)
    {
        F32(v, deckHeight);
        std::uint8_t count = std::uint8_t(cannons.size());
        v.U8(count);
        v.U8(munition);
        v.U8(previousMunition);
        v.U8(firingMunition);
        v.U8(spread);
        for (SVec3& t : target) {
            F32(v, t.x);
            F32(v, t.y);
            F32(v, t.z);
        }
        F32(v, aimHeight);
        v.U8(nextCannon);
        v.U8(cannonsPerSide);
        v.S32(timer);
        v.U16(reloadDuration);
        v.U8(munitionBeforeBoarding);
        if constexpr (V::IS_READER) {
            v.Check(munition < 5 && previousMunition < 5 && firingMunition[0] < 5 && firingMunition[1] < 5, DECK_MODULE,
                    BAD_MUNITION);
            v.Check(std::uint32_t(cannonsPerSide[0]) + cannonsPerSide[1] == count, DECK_MODULE, BAD_COUNT);
            v.Room(std::uint64_t(count) * 15, DECK_MODULE, BAD_COUNT);
            cannons.assign(count, CCannon());
        }
        for (CCannon& c : cannons) {
            F32(v, c.x);
            F32(v, c.y);
            F32(v, c.z);
            v.U8(c.index);
            v.U8(c.intact);
            v.U8(c.fired);
        }
    }

    static constexpr const char* DECK_MODULE = "CannonDeck";

    std::vector<CCannon> cannons;
    float deckHeight = 3.0f;
    SVec3 target[2];
    float aimHeight[3] = {0, 0, 0};
    float aimTolerance = 0.0871f;
    std::int32_t timer[2] = {0, 0};
    std::uint16_t reloadDuration[2] = {10, 10};
    std::uint8_t nextCannon[2] = {255, 255};
    std::uint8_t cannonsPerSide[2] = {0, 0};
    std::uint8_t firingMunition[2] = {2, 2};
    std::uint8_t munitionBeforeBoarding[2] = {255, 255};
    std::uint8_t munition = 2;
    std::uint8_t previousMunition = 2;
    std::uint8_t spread = 0;
};
