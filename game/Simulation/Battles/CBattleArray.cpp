/*
 * Holds the world's battles and connects them to the world, the question queue and the handle
 * resolver, which all reach the same array through small adapters set up during static
 * initialisation. A battle enters through Add, is stepped once per tick through the world adapter,
 * gets its answers through the question adapter and leaves through RemoveIfFinished or Clear.
 * Callers keep handles rather than pointers, and each lookup returns null once a battle is gone.
 */
#include "Simulation/Battles/CBattleArray.h"

#include "Simulation/IWorldBattles.h"
#include "Synchronisation/CGameFlow.h"
#include "services/IQuestionBattles.h"

#include <vector>

CBattleArray g_Battles;

namespace {

// The result is a CBattle pointer behind void*, so it must be cast back to CBattle* first:
// CAutoBattle has a second base, and a cast from void* adjusts no address.
void* ResolveBattle(std::uint32_t value)
{
    return g_Battles.GetBattle(CBattleHandle(value));
}

const bool g_resolverRegistered = (RegisterHandleResolver(CBattleHandle::TYPE_ID, ResolveBattle), true);

// The battles as the world and the game flow reach them.
class CWorldBattles final : public IWorldBattles {
public:
    void Clear() override { g_Battles.Clear(); }
    bool AllowSave() const override
    {
        // A single battle that refuses is enough to block saving; with no battles the answer is
        // true.
        for (const CBattle* battle = g_Battles.First(); battle != nullptr; battle = g_Battles.Next(battle->GetHandle()))
            if (!battle->AllowsSave())
                return false;
        return true;
    }
    bool HasBattleAtTown(CStadtHandle town) const override { return g_Battles.HasBattleAtTown(town); }
    bool Step(CBattleHandle& blocking) override
    {
        // The walk runs over the handles of the battles that exist when the tick begins, newest
        // first. A battle may remove itself, or end another one, while it steps: a removed
        // battle's handle no longer resolves and is passed over, and the walk goes on with the
        // battles after it. Battles started during the walk are stepped from the next tick on.
        std::vector<CBattleHandle> walk;
        for (const CBattle* battle = g_Battles.First(); battle != nullptr; battle = g_Battles.Next(battle->GetHandle()))
            walk.push_back(battle->GetHandle());
        for (const CBattleHandle handle : walk) {
            CBattle* battle = g_Battles.GetBattle(handle);
            // A blocking battle ends the walk, so the older battles behind it are not stepped in
            // this call. With battles C, B, A (newest first) and B blocking, C has been stepped
            // and A has not. When nothing blocks, the caller's handle stays unchanged.
            if (battle != nullptr && battle->Step()) {
                blocking = handle;
                return true;
            }
        }
        return false;
    }
    bool IsSeaBattle(CBattleHandle battle) const override { return g_Battles.GetSeaBattle(battle) != nullptr; }
    bool GetSides(CBattleHandle handle, BattleSides& sides) const override
    {
        const CBattle* battle = g_Battles.GetBattle(handle);
        // On a dead handle the caller's sides stay as they were, so the return value must be
        // checked first.
        if (battle == nullptr)
            return false;
        sides.first = battle->GetConvoy(0);
        sides.second = battle->GetConvoy(1);
        sides.coast = battle->GetType() == CBattle::HARBOUR || battle->GetType() == CBattle::ISLAND;
        return true;
    }
    void Write(CMemStream& stream) override { g_Battles.Write(stream); }
    void Read(CMemStream& stream, std::uint32_t version) override { g_Battles.Read(stream, version); }
};

constinit CWorldBattles g_worldBattles;
const bool g_worldBattlesConnected = (ConnectWorldBattles(&g_worldBattles), true);

// The question queue finds the battles its questions ask about in the world's array.
class CArrayQuestionBattles final : public IQuestionBattles {
public:
    bool Exists(std::uint32_t battle) const override { return g_Battles.GetBattle(CBattleHandle(battle)) != nullptr; }
    bool Answer(std::uint32_t battle, std::int32_t choice) override
    {
        CBattle* b = g_Battles.GetBattle(CBattleHandle(battle));
        if (b == nullptr)
            return false;
        // The result only tells that the battle existed, not what the answer did.
        b->OnAnswer(choice);
        return true;
    }
};

CArrayQuestionBattles g_questionBattles;

struct SConnectAtStart {
    SConnectAtStart() { ConnectQuestionBattles(&g_questionBattles); }
} g_connectAtStart;

}  // namespace

// Factories() builds its table on first call, so this works at whatever point of static
// initialisation the array is constructed.
CBattleArray::CBattleArray() : Base(CBaseElement::Factories(), static_cast<std::uint8_t>(CBaseElement::TYPE_COUNT))
{
    (void)g_resolverRegistered;
    (void)g_worldBattlesConnected;
}

CBattleHandle CBattleArray::Add(CBattle* battle)
{
    if (battle == nullptr)
        return CBattleHandle();
    // A second slot would give one battle two handles and have it stepped twice per tick.
    if (battle->GetHandle().GetSlotIndex() != CObjectHandle::NO_SLOT)
        return battle->GetHandle();
    const CBattleHandle handle = Base::Add(battle);
    // A full array (65534 battles) takes nothing; the battle then stays its creator's.
    if (!handle.IsEmpty())
        g_GameFlow.battleTiming = true;
    return handle;
}

void CBattleArray::RemoveIfFinished(CBattleHandle handle)
{
    CBattle* battle = Get(handle);
    // CAutoBattle counts as finished in state 8, which is also its initial state, so calling this
    // between Add and the battle's setup would delete it.
    if (battle != nullptr && battle->IsFinished())
        Free(handle);
}

CBattle* CBattleArray::GetBattle(CBattleHandle handle) const
{
    return Get(handle);
}

CSeaBattle* CBattleArray::GetSeaBattle(CBattleHandle handle) const
{
    const CBattle* battle = GetBattle(handle);
    return battle ? battle->GetSeaBattle() : nullptr;
}

CBattle* CBattleArray::OfType(CBattleHandle handle, std::uint8_t type) const
{
    CBattle* battle = GetBattle(handle);
    // Null means either a dead handle or a battle of another kind; callers cannot tell which.
    return battle && battle->GetType() == type ? battle : nullptr;
}

CBattle* CBattleArray::GetLandBattle(CBattleHandle handle) const
{
    return OfType(handle, CBattle::LAND);
}

CBattle* CBattleArray::GetAutoBattle(CBattleHandle handle) const
{
    return OfType(handle, CBattle::AUTO);
}

CBattleHandle CBattleArray::FindHarbourBattleForTown(CStadtHandle town) const
{
    // Should several match, the newest is returned, as the chain runs newest first.
    for (CBattle* b = First(); b; b = Next(b->GetHandle()))
        if (b->GetType() == CBattle::HARBOUR && b->GetTown() == town)
            return b->GetHandle();
    return CBattleHandle();
}

CBattle* CBattleArray::FindLandBattleForTown(CStadtHandle town) const
{
    for (CBattle* b = First(); b; b = Next(b->GetHandle()))
        if (b->GetType() == CBattle::LAND && b->GetTown() == town)
            return b;
    return nullptr;
}

bool CBattleArray::HasBattleAtTown(CStadtHandle town) const
{
    // Only battles that override GetTown can match a real town; CAutoBattle keeps a town but does
    // not report it here.
    for (CBattle* b = First(); b; b = Next(b->GetHandle()))
        if (b->GetTown() == town)
            return true;
    return false;
}

CBattle* CBattleArray::First() const
{
    return GetFirst();
}

CBattle* CBattleArray::Next(CBattleHandle handle) const
{
    return GetNext(handle);
}
