// The common base of a ship in the 3D sea: the ship record it stands for, its convoy and battle,
// and the side, orientation and role flags set from them when the battle starts. The sea
// battle's ships derive from it; the ship container lists them for the renderer and the ship
// overlays, and its iterators stay valid while ships are added and removed.
#pragma once

#include "SeaBattle/SeaBattleFields.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CKonvoi;
class CSchiff;
class CSeaBattle;
class CShipLocal;

class CShipBase {
public:
    static constexpr std::uint8_t STATE_WAITING = 2;
    static constexpr std::uint8_t STATE_FIGHTING = 10;
    static constexpr std::uint8_t STATE_STEERED = 27;
    // flags
    static constexpr std::uint8_t PLAYER = 1, COAST = 2, PIRATE = 4, OTHER_TRADER = 8, BUCCANEER = 16, TREASURE = 32,
                                  MAY_BE_TAKEN = 64, SET_UP = 128;
    // flags2
    static constexpr std::uint8_t HOLDING = 1, DUEL_POSSIBLE = 2, DUEL_OFFERED = 4, TOWER = 8, ESCORT_FLEE = 16,
                                  ESCORT_A = 32, ESCORT_B = 64, TACTICS_MARK = 128;
    static constexpr std::uint8_t QUESTION_DUEL = 36;

    CShipBase() = default;
    CShipBase(const CShipBase&) = delete;
    CShipBase& operator=(const CShipBase&) = delete;
    virtual ~CShipBase() = default;

    virtual std::uint8_t GetState() const { return state; }
    // Gone, fled or sinking (states 0, 1, 3 and 5): the battle's maps show no such ship.
    static bool IsOffTheField(std::uint8_t shipState)
    {
        return shipState == 0 || shipState == 1 || shipState == 3 || shipState == 5;
    }
    virtual CSchiffHandle GetShipHandle() const { return ship; }
    // Side 0 the first convoy's, 1 the second's.
    virtual std::uint8_t GetSide() const { return side; }

    // Binds the object to the ship and its battle; throws "CShipBase::wrong ship".
    void SetUp(CSchiffHandle handle, std::uint8_t duelFlag);
    void SetUpTower(std::uint8_t column, std::uint8_t row);
    // The town view shows the tower's hull as a percent of its maximum (0 once it is gone).
    void ShowTowerDamage(std::uint32_t damage, std::uint32_t maximum) const;
    void AttachToBattle(CSeaBattle* battle, CShipLocal* const* slots);
    CShipLocal* GetShipSlot(std::uint32_t index) const;
    CBattleHandle GetBattleHandle() const { return battleHandle; }
    CKonvoi* GetConvoy() const;
    CSeaBattle* GetSeaBattle() const { return m_battle; }
    CSchiff* GetShipRecord() const;
    float GetMoraleFactor() const;
    float GetAgility() const;
    std::uint32_t GetDefaultController() const;
    std::uint8_t GetCaptainCombatSkill() const;
    // A 16.16 crew loss; whole sailors are taken from the ship record.
    void TakeCrewLoss(std::int32_t amount);
    void TakeCrewLoss(float amount) { TakeCrewLoss(std::int32_t(amount * 65536.0f)); }
    void MarkSunk();
    void SetDuelPossible(std::uint8_t on);
    void SetEscortMark(std::uint8_t on);
    bool OfferDuel(std::uint16_t otherCrew);

    bool IsPlayers() const { return (flags & PLAYER) != 0; }
    bool IsCoastBattle() const { return (flags & COAST) != 0; }
    std::uint8_t GetOrientation() const { return sideFlags & 15; }
    std::uint8_t GetSideBit() const { return (sideFlags >> 4) & 1; }

    template <class V>
    void BaseFields(V& v)
    {
        v.Handle(ship);
        v.Handle(convoyHandle);
        v.Handle(battleHandle);
        v.U8(type);
        v.U8(sideFlags);
        v.U8(flags);
        v.U8(flags2);
        v.U16(crew);
        v.U16(armedCrew);
        v.S32(crewLoss);
        v.U8(towerColumn);
        v.U8(towerRow);
        if constexpr (V::IS_READER) {
            m_battle = nullptr;
            m_slots = nullptr;
            side = GetSideBit();
            v.Check(type < 18, SHIP_MODULE, BAD_SHIP_TYPE);
        }
    }

    CSchiffHandle ship;
    CConvoyHandle convoyHandle;
    CBattleHandle battleHandle;
    std::uint8_t type = 255;
    std::uint8_t sideFlags = 0;
    std::uint8_t flags = 0;
    std::uint8_t flags2 = 0;
    std::int32_t crewLoss = 0;
    std::uint16_t crew = 0;
    std::uint16_t armedCrew = 0;
    std::uint8_t towerColumn = 255;
    std::uint8_t towerRow = 255;
    // The behaviour state of the battle ship.
    std::uint8_t state = STATE_FIGHTING;
    // The side bit, kept apart for the displays.
    std::uint8_t side = 0;

protected:
    CSeaBattle* m_battle = nullptr;
    CShipLocal* const* m_slots = nullptr;
};

// The player's trader rank, at most 10; 0 without a player.
std::uint8_t GetPlayerRankCapped();

// The list of the 3D ships; iterators registered with it survive removals.
class CShipContainerIterator;

class CShipContainer {
public:
    CShipContainer() = default;
    CShipContainer(const CShipContainer&) = delete;
    CShipContainer& operator=(const CShipContainer&) = delete;
    // Frees what is left; the owner takes every ship out first.
    ~CShipContainer();

    void Add(CShipBase* ship);
    void Remove(CShipBase* ship);
    bool IsEmpty() const { return m_first == nullptr; }

private:
    friend class CShipContainerIterator;
    struct SNode {
        SNode* next = nullptr;
        SNode* previous = nullptr;
        CShipBase* ship = nullptr;
    };
    SNode* Find(const CShipBase* ship) const;

    SNode* m_first = nullptr;
    SNode* m_last = nullptr;
    CShipContainerIterator* m_iterators = nullptr;
};

class CShipContainerIterator {
public:
    explicit CShipContainerIterator(CShipContainer& container);
    CShipContainerIterator(const CShipContainerIterator&) = delete;
    CShipContainerIterator& operator=(const CShipContainerIterator&) = delete;
    ~CShipContainerIterator();

    bool IsEnd() const { return m_end || m_node == nullptr; }
    void Next();
    CShipBase* Get() const { return m_node != nullptr ? m_node->ship : nullptr; }
    void Rewind();

private:
    friend class CShipContainer;
    CShipContainer& m_container;
    CShipContainer::SNode* m_node = nullptr;
    bool m_end = false;
    CShipContainerIterator* m_nextIterator = nullptr;
};
