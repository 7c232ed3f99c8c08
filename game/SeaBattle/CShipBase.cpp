/*
 * Ties a ship of the 3D sea to its simulation record and keeps the list of such ships. SetUp
 * copies type, crew, side and role from the record, its convoy and the battle; SetUpTower then
 * reshapes an object into a coast tower. Later calls go through handles that are resolved each
 * time, so a record that has vanished gives a fallback value instead of a stale pointer. Crew
 * losses flow back into the record, and the duel bits in flags2 move between possible and offered.
 * The container registers its iterators so that it can correct them when the list changes.
 */
#include "SeaBattle/CShipBase.h"

#include "OrvaneException.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/IWorldBattles.h"
#include "services/CQuestionStore.h"

#include <algorithm>

namespace {

// Stored in the top three bits of sideFlags, so it has to stay below 8.
constexpr std::uint8_t PLAYER_CONVOY_VALUE = 5;

}  // namespace

std::uint8_t GetPlayerRankCapped()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? std::min<std::uint8_t>(player->GetRank(), 10) : 0;
}

// A handle without a live record or convoy throws, while a battle whose sides are not found
// returns before any field is touched. On a fresh object SET_UP then stays clear.
void CShipBase::SetUp(CSchiffHandle handle, std::uint8_t duelFlag)
{
    const CSchiff* record = handle.Resolve();
    const CKonvoi* convoy = record != nullptr && record->IsInUse() ? record->GetConvoy().Resolve() : nullptr;
    if (convoy == nullptr)
        throw NOrvane::CException(0, "CShipBase::wrong ship");
    BattleSides sides;
    if (!WorldBattles().GetSides(convoy->Battle, sides))
        return;
    ship = handle;
    convoyHandle = convoy->GetHandle();
    battleHandle = convoy->Battle;
    type = std::min<std::uint8_t>(record->GetShipType(), CBattleConst::SHIP_TYPES - 1);
    crew = record->GetSailors();
    // Armed sailors are part of the crew, so their number is capped by it; TakeCrewLoss keeps the
    // same rule.
    armedCrew = std::min<std::uint16_t>(record->GetCutlasses(), crew);
    sideFlags = flags = flags2 = 0;
    const CConvoyHandle first = sides.first;
    if (sides.coast) {
        // The coast's orientation comes with the harbour and island battles.
        flags |= COAST;
    } else {
        const CKonvoi* lead = first.Resolve();
        // Headings count 16 steps to the circle. Both sides take theirs from the first convoy, and
        // 11 and 3 lie 8 steps apart, so the fleets face opposite ways: heading 4 gives 15 for the
        // first and 7 for the second.
        const std::uint8_t c = lead != nullptr ? std::uint8_t(lead->GetHeading() & 15) : 0;
        sideFlags = std::uint8_t(convoy->GetHandle() == first ? (c + 11) & 15 : (c + 3) & 15);
    }
    // Bit 16 marks the second side. GetSideBit reads it, and the orientation in the low four bits
    // is not disturbed.
    if (convoy->GetHandle() == sides.second)
        sideFlags |= 16;
    const CHaendlerHandle owner = record->GetOwner();
    if (owner.IsEmpty()) {
        if (convoy->Type == CONVOY_PIRATE || convoy->Type == CONVOY_PIRATE_SPARING)
            flags |= PIRATE;
        else if (convoy->Type == CONVOY_BUCCANEER)
            flags |= BUCCANEER;
        else if (convoy->Type == CONVOY_TREASURE)
            flags |= TREASURE;
    } else if (owner == GetPlayerHandle()) {
        flags |= PLAYER;
        // The mask keeps orientation and side, the low five bits, and replaces the three above
        // them.
        sideFlags = std::uint8_t((sideFlags & 31) | (PLAYER_CONVOY_VALUE << 5));
    } else {
        flags |= OTHER_TRADER;
    }
    const CKonvoi* other = (convoy->GetHandle() == first ? sides.second : sides.first).Resolve();
    if (other != nullptr) {
        const std::uint32_t kind = other->GetDisplayKind();
        // Being on the second side or in a coast battle is enough; otherwise the opposing convoy's
        // display kind decides. Without an opposing convoy the flag stays clear.
        if ((sideFlags & 16) != 0 || (flags & COAST) != 0 || kind == 3 || kind == 4 || kind == 9 || kind == 6)
            flags |= MAY_BE_TAKEN;
    }
    flags |= SET_UP;
    if (convoy->Flags & CONVOY_FLAG_INACTIVE)
        flags2 |= HOLDING;
    crewLoss = 0;
    towerColumn = towerRow = 255;
    // IsPlayers reads the PLAYER flag, so this has to come after the owner has been examined.
    if (duelFlag != 0 && !IsPlayers())
        flags2 |= DUEL_POSSIBLE;
    // The copy is taken once sideFlags is final; a later change to bit 16 would have to be copied
    // again.
    side = GetSideBit();
}

void CShipBase::SetUpTower(std::uint8_t column, std::uint8_t row)
{
    type = 17;
    sideFlags = 16;
    // Only the buccaneer and treasure roles survive from an earlier SetUp; SET_UP itself is
    // dropped too. A tower belongs to side 1 and has no crew, which also rules out a duel in
    // OfferDuel.
    flags = std::uint8_t(COAST | (flags & (BUCCANEER | TREASURE)));
    flags2 = std::uint8_t((flags2 | TOWER) & ~DUEL_POSSIBLE);
    crew = armedCrew = 0;
    towerColumn = column;
    towerRow = row;
    side = 1;
}

void CShipBase::ShowTowerDamage(std::uint32_t damage, std::uint32_t maximum) const
{
    IBallEvents* view = m_battle != nullptr ? m_battle->Bullets().Events() : nullptr;
    if (view == nullptr)
        return;
    float percent = 0;
    // A tower with any value left shows at least 1.1 percent, so 5 of 1000 gives 1.1 and not 0.5.
    // Only a value of 0 shows as 0, and a maximum of 0 counts as full to avoid the division.
    if (damage != 0)
        percent = maximum != 0 ? std::max(float(damage) * 100.0f / float(maximum), 1.1f) : 100.0f;
    view->OnTowerDamage(towerColumn, towerRow, percent);
}

void CShipBase::AttachToBattle(CSeaBattle* battle, CShipLocal* const* slots)
{
    // The first battle attached stays; further calls are ignored. Reading saved fields clears both
    // pointers, so the object has to be attached again after a load.
    if (m_battle != nullptr)
        return;
    m_battle = battle;
    m_slots = slots;
}

CShipLocal* CShipBase::GetShipSlot(std::uint32_t index) const
{
    return m_slots != nullptr && index < CSeaBattle::SLOTS ? m_slots[index] : nullptr;
}

CKonvoi* CShipBase::GetConvoy() const
{
    return convoyHandle.Resolve();
}

CSchiff* CShipBase::GetShipRecord() const
{
    // A handle may still resolve to a record that is no longer in use, and callers here treat that
    // as no ship.
    CSchiff* s = ship.Resolve();
    return s != nullptr && s->IsInUse() ? s : nullptr;
}

float CShipBase::GetMoraleFactor() const
{
    const CKonvoi* k = GetConvoy();
    return k != nullptr ? k->Morale.GetFactor() : 1.0f;
}

float CShipBase::GetAgility() const
{
    const CSchiff* s = GetShipRecord();
    return s != nullptr ? float(CBattleConst::Type(s->GetShipType()).agil) * 0.01f : 0.0f;
}

std::uint32_t CShipBase::GetDefaultController() const
{
    // The order matters: another trader's ship gives 9 even if the pirate flag were set as well.
    return (flags & OTHER_TRADER) ? 9 : (flags & PIRATE) ? 10 : 11;
}

std::uint8_t CShipBase::GetCaptainCombatSkill() const
{
    const CKonvoi* k = GetConvoy();
    const CCaptain* c = k != nullptr ? k->GetCaptain() : nullptr;
    // Only the low seven bits of Combat count as skill. Without a convoy or captain the result is
    // 5, the same as the cap.
    return c != nullptr ? std::min<std::uint8_t>(c->Combat & 127, 5) : 5;
}

// Losses gather in crewLoss until they make whole sailors. With 0.5 pending, a loss of 1.75 makes
// 2.25: two sailors go and 0.25 waits for the next call.
void CShipBase::TakeCrewLoss(std::int32_t amount)
{
    // The sum is made in 64 bits and clamped, since a signed 32-bit overflow would be undefined.
    crewLoss = std::int32_t(std::clamp<std::int64_t>(std::int64_t(crewLoss) + amount, INT32_MIN, INT32_MAX));
    const std::int32_t w = crewLoss >> 16;
    if (w < 1)
        return;
    CSchiff* s = GetShipRecord();
    const std::int32_t have = s != nullptr ? s->GetSailors() : crew;
    // More losses than sailors empties the ship and also drops the remaining fraction, so nothing
    // is carried on against a crew of 0.
    if (w > have) {
        if (s != nullptr)
            s->Damage(s->GetSailors(), s->GetCutlasses());
        crew = armedCrew = 0;
        crewLoss = 0;
        return;
    }
    if (s != nullptr) {
        // Half as many cutlasses go as sailors, rounded down: 3 sailors cost 1. The counts are
        // then read back from the record, so ship and record agree.
        s->Damage(std::uint32_t(w), std::uint32_t(w / 2));
        crew = s->GetSailors();
        armedCrew = std::min<std::uint16_t>(s->GetCutlasses(), crew);
    } else {
        crew = std::uint16_t(crew - w);
        armedCrew = std::min(armedCrew, crew);
    }
    crewLoss -= w * 65536;
}

void CShipBase::MarkSunk()
{
    // A record that has already left the battle state keeps its state and crew; the duel bits are
    // cleared in either case.
    if (CSchiff* s = GetShipRecord(); s != nullptr && s->GetState() == SHIPSTATE_BATTLE) {
        s->SetState(SHIPSTATE_BESIEGT);
        s->Damage(s->GetSailors(), 0);
    }
    flags2 &= std::uint8_t(~(DUEL_POSSIBLE | DUEL_OFFERED));
}

void CShipBase::SetDuelPossible(std::uint8_t on)
{
    // Switching on moves the offered bit back to the possible bit: DUEL_OFFERED alone becomes
    // DUEL_POSSIBLE, while without an offer neither bit remains.
    if (on)
        flags2 = std::uint8_t((flags2 & ~DUEL_POSSIBLE) | ((flags2 & DUEL_OFFERED) ? DUEL_POSSIBLE : 0));
    else
        flags2 &= std::uint8_t(~DUEL_POSSIBLE);
    flags2 &= std::uint8_t(~DUEL_OFFERED);
}

void CShipBase::SetEscortMark(std::uint8_t on)
{
    if (on)
        flags2 = std::uint8_t((flags2 & ~ESCORT_B) | ((flags2 & ESCORT_A) ? ESCORT_B : 0));
    else
        flags2 &= std::uint8_t(~ESCORT_B);
}

bool CShipBase::OfferDuel(std::uint16_t otherCrew)
{
    if (!(flags2 & DUEL_POSSIBLE) || otherCrew == 0 || crew == 0)
        return false;
    // Unless this ship is a buccaneer's, the smaller crew must have at least 60 percent of the
    // larger. Against 100 sailors 60 are enough, 59 are not.
    if (!(flags & BUCCANEER) && (std::uint32_t(otherCrew) * 10 < std::uint32_t(crew) * 6 ||
                                 std::uint32_t(crew) * 10 < std::uint32_t(otherCrew) * 6))
        return false;
    // Trading one bit for the other makes a second call fail until SetDuelPossible turns the offer
    // back.
    flags2 = std::uint8_t((flags2 & ~DUEL_POSSIBLE) | DUEL_OFFERED);
    CCaptainHandle captain;
    if (BattleSides sides; WorldBattles().GetSides(battleHandle, sides))
        for (const CConvoyHandle side : {sides.first, sides.second})
            if (const CKonvoi* k = side.Resolve(); k != nullptr && k->Type == CONVOY_BUCCANEER) {
                captain = k->Captain;
                break;
            }
    // The player's crew always goes into the upper half of the question's last value, whichever
    // ship makes the offer. Each count is raised by one: 40 against 30 is packed as 41 * 65536 +
    // 31.
    const std::uint32_t p = IsPlayers() ? crew : otherCrew;
    const std::uint32_t o = IsPlayers() ? otherCrew : crew;
    // The question names the buccaneer's captain; its first value is the battle the duel's
    // answer starts the duel for.
    GetQuestionStore().Add(QUESTION_DUEL, captain.GetValue(), battleHandle.GetValue(), (p + 1) * 65536u + (o + 1));
    return true;
}

// ---------------------------------------------------------------------------------------------

CShipContainer::~CShipContainer()
{
    // A destructor cannot throw safely: nodes left behind are freed.
    while (m_first != nullptr) {
        SNode* next = m_first->next;
        delete m_first;
        m_first = next;
    }
}

CShipContainer::SNode* CShipContainer::Find(const CShipBase* ship) const
{
    for (SNode* n = m_first; n != nullptr; n = n->next)
        if (n->ship == ship)
            return n;
    return nullptr;
}

// New ships go to the front, so a walk already past the front does not meet them until Rewind. The
// container stores the bare pointer and does not own the ship.
void CShipContainer::Add(CShipBase* ship)
{
    if (Find(ship) != nullptr)
        throw NOrvane::CException(0, "Ship already Added into the CShipContainer");
    auto* node = new SNode{m_first, nullptr, ship};
    const bool wasEmpty = m_first == nullptr;
    if (m_first != nullptr)
        m_first->previous = node;
    else
        m_last = node;
    m_first = node;
    for (CShipContainerIterator* it = m_iterators; it != nullptr; it = it->m_nextIterator) {
        // An iterator waiting on an empty list has no node to move on from, so it is put on the
        // new one.
        if (wasEmpty && it->m_node == nullptr)
            it->m_node = node;
        it->m_end = false;
    }
}

void CShipContainer::Remove(CShipBase* ship)
{
    SNode* node = Find(ship);
    if (node == nullptr)
        throw NOrvane::CException(0, "the ship you want to delete does not exist in the ShipContainer (I)");
    for (CShipContainerIterator* it = m_iterators; it != nullptr; it = it->m_nextIterator) {
        if (it->m_node != node)
            continue;
        // Iterators on the node are moved before it is freed: to the next ship, or to the previous
        // one if it was the last. After removing the current ship the iterator may thus already
        // stand on the following one, and Next would pass over it.
        it->m_node = node->next;
        if (it->m_node == nullptr) {
            it->m_node = node->previous;
            if (it->m_node == nullptr)
                it->m_end = true;
        }
    }
    (node->previous != nullptr ? node->previous->next : m_first) = node->next;
    (node->next != nullptr ? node->next->previous : m_last) = node->previous;
    delete node;
}

CShipContainerIterator::CShipContainerIterator(CShipContainer& container)
    : m_container(container), m_node(container.m_first), m_nextIterator(container.m_iterators)
{
    // The iterator is now in the container's list and takes itself out when destroyed, so the
    // container must outlive it.
    container.m_iterators = this;
}

CShipContainerIterator::~CShipContainerIterator()
{
    for (CShipContainerIterator** p = &m_container.m_iterators; *p != nullptr; p = &(*p)->m_nextIterator)
        if (*p == this) {
            *p = m_nextIterator;
            return;
        }
}

void CShipContainerIterator::Next()
{
    if (m_node == nullptr)
        return;
    // At the last ship the node is kept and only m_end is set. Get therefore still returns that
    // ship, and a loop has to test IsEnd.
    if (m_node->next == nullptr)
        m_end = true;
    else
        m_node = m_node->next;
}

void CShipContainerIterator::Rewind()
{
    m_node = m_container.m_first;
    m_end = m_node == nullptr;
}
