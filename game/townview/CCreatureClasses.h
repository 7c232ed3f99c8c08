// The creature classes of the town view by type code (2-9 and 11-39) and the factory that makes
// them. Route walkers (2-9, 11, 15) walk the citizens manager's routes, route birds (12, 13) fly
// them, the roaming creature (14) moves straight in one of eight directions, turns at random and
// pauses for its special action; the soldier models (16-35) only hold the soldiers' pictures and
// the soldiers (36-39) are driven by the land battle. Each type code has its own template pool.
#pragma once

#include "townview/CCreature.h"

#include <array>

// The pool of a type code (null outside 2-39).
CreatureTemplatePool* CreaturePool(std::uint32_t typeCode);

// The values the files of the roaming creature carry per template, in file order.
struct SRoamingValues {
    std::int32_t altitudeBase = 0, altitudeRange = 0, specialThreshold = 0, countdownStart = 0, countdownRange = 0;
};
std::vector<SRoamingValues>& RoamingValues();

// A random value of the creatures (the run-time library's generator).
std::uint32_t CreatureRandom();

// A new template at the end of the pool, its index written to the index given; null without a
// pool or when the pool is full.
CCreatureTemplate* NewPoolTemplate(CreatureTemplatePool* pool, std::uint8_t& index);

// What every concrete class adds: its animation player, a countdown and its template index.
class CPooledCreature : public CCreature {
public:
    explicit CPooledCreature(std::uint8_t typeCode);

    const CCreatureTemplate* GetTemplate() const override;
    CreatureTemplatePool* Pool() const override { return CreaturePool(m_classCode); }
    bool LoadTemplate(const char* fileName) override;
    void UnloadTemplates() override;
    std::uint8_t GetTemplateIndex() const override { return m_templateIndex; }
    std::uint8_t ClassCode() const { return m_classCode; }

    class CPlayer : public CCreatureAnimation {
    public:
        explicit CPlayer(CPooledCreature& owner) : m_owner(owner) {}
        void OnRunEnd(const CCreatureTemplate* t) override { m_owner.RunEnded(t); }

    private:
        CPooledCreature& m_owner;
    };

    CPlayer m_animation{*this};
    std::uint8_t m_countdown = 0;
    std::uint8_t m_templateIndex = 0;

protected:
    virtual void RunEnded(const CCreatureTemplate* /*t*/) {}
    // The last steps of a spawn: the first frame of the template's action, the place, the facing
    // and the list index; the animation runs at once.
    void StartAt(std::int32_t x, std::int32_t y, std::uint8_t facing, std::uint16_t listIndex, std::uint8_t action);
    // The hooks' "1 in n".
    static bool OneIn(std::uint32_t n) { return CreatureRandom() % n == 0; }

private:
    std::uint8_t m_classCode;
};

// Walkers (2-9, 11, 15) and birds (12, 13).
class CRouteWalker : public CPooledCreature {
public:
    // The citizens manager's live count a type code counts in, -1 for none.
    static int GroupOf(std::uint8_t typeCode);

    explicit CRouteWalker(std::uint8_t typeCode);
    bool IsStationary() const override { return false; }
    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t listIndex,
               std::uint8_t templateIndex) override;
    bool Step() override;
    // A walker that goes while it walks gives its route back.
    void OnRemove() override;
    bool IsBird() const { return ClassCode() == 12 || ClassCode() == 13; }

protected:
    void RunEnded(const CCreatureTemplate* t) override;

private:
    void Uncount();
};

// The roaming creature (14).
class CRoamingCreature : public CPooledCreature {
public:
    CRoamingCreature();
    bool IsStationary() const override { return false; }
    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t listIndex,
               std::uint8_t templateIndex) override;
    bool Step() override;
    bool LoadTemplate(const char* fileName) override;
    void UnloadTemplates() override;
    bool ReadClassBlock(CLetCursor& cursor, CCreatureTemplate& creatureTemplate) override;
    // The class values of the creature's template (zeros when it has none).
    SRoamingValues Values() const;

protected:
    void RunEnded(const CCreatureTemplate* t) override;
};

// The soldiers' models (16-35): one action of one kind of soldier each.
class CSoldierModel : public CPooledCreature {
public:
    explicit CSoldierModel(std::uint8_t typeCode);
    // The action byte a model class plays.
    static std::uint8_t ActionOf(std::uint8_t typeCode);
    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t listIndex,
               std::uint8_t templateIndex) override;
    bool Step() override { return true; }
};

// A creature of the type code (null for a code without a class).
CCreature* CreateCreature(std::uint32_t typeCode);
