/*
 * Follows one ship through a sea battle by a set of flag bits and the hull it started with. Set
 * fills the entry, ChooseLead then compares entries while they are still inactive, and SetSlot and
 * Update decide who counts as active. The damage methods compare the stored hull with the ship's
 * present one, so they need the ship to exist still.
 */
#include "Simulation/Battles/CBattleShipEntry.h"

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Templates/SaveFields.h"

// False has two meanings: the entry was refused, or it was filled with a ship that is no battle
// ship. Of the old flags only KEPT survives.
bool CBattleShipEntry::Set(CSchiffHandle handle, std::int32_t side)
{
    const CSchiff* s = handle.Resolve();
    if (!ship.IsEmpty() || s == nullptr || !s->IsInUse())
        return false;
    ship = handle;
    startHull = s->GetHull();
    flags = std::uint8_t((flags & KEPT) | ((side & 1) ? DEFENDER : 0));
    // Two empty handles could compare equal, so a ship without an owner is kept from counting as
    // the player's.
    if (s->GetOwner() == GetPlayerHandle() && !s->GetOwner().IsEmpty())
        flags |= PLAYER;
    if (s->IsBattleShip())
        flags |= BATTLE_SHIP;
    return s->IsBattleShip();
}

void CBattleShipEntry::SetSlot(std::uint8_t value)
{
    slot = value;
    if (flags & PLAYER)
        flags &= std::uint8_t(~ACTIVE);
    else
        flags |= ACTIVE;
}

void CBattleShipEntry::Update(const CSeaBattle& battle)
{
    const CShipBase* s = battle.GetShip(slot);
    // The slot may meanwhile show another ship, so the handle is compared too.
    if (s != nullptr && s->GetShipHandle() == ship && s->GetState() != 2)
        flags |= ACTIVE;
    else
        flags &= std::uint8_t(~ACTIVE);
}

bool CBattleShipEntry::IsFighting() const
{
    const CSchiff* s = ship.Resolve();
    return (flags & ACTIVE) && s != nullptr && s->GetState() == SHIPSTATE_BATTLE && s->GetHull() > 0;
}

// Total loss of a ship is worth about twice its wert. With a maximum hull of 25600, perHull is
// 100; losing 12800 at wert 30 gives 30 * 2 * 50 / 100 = 30. A loss under 256 counts nothing.
std::int32_t CBattleShipEntry::DamageValue() const
{
    const CSchiff* s = ship.Resolve();
    if (!(flags & ACTIVE) || s == nullptr)
        return 0;
    // A ship whose maximum hull is below 256 would divide by zero: it counts no damage.
    const std::int32_t perHull = s->GetMaxHull() / 256;
    if (perHull == 0)
        return 0;
    const std::int32_t worth = CBattleConst::Type(s->GetShipType()).wert;
    return worth * 2 * ((startHull - s->GetHull()) / 256) / perHull;
}

// Adds to the caller's running sums, which must start at a set value; unlike DamageValue it also
// counts inactive ships.
void CBattleShipEntry::AddDamage(std::int32_t& hullLost, std::int32_t& maxHullSum) const
{
    const CSchiff* s = ship.Resolve();
    if (s == nullptr)
        return;
    hullLost += startHull - s->GetHull();
    maxHullSum += s->GetMaxHull();
}

// Every call advances the world's generator, so adding, dropping or reordering calls changes all
// later draws.
std::uint32_t CBattleShipEntry::FightValue(const CSchiff& s, bool withCrew)
{
    const std::uint32_t r = g_Welt.GetRandom().Next();
    const CBattleConst::SShipType& t = CBattleConst::Type(s.GetShipType());
    const std::uint32_t t1 = t.vmax, t2 = t.agil, t3 = t.vmin;
    // The ship's condition rating, which also sets its speed: by its hull, capped by its sails in battle.
    const std::uint32_t rating = s.GetSpeedPercent();
    // Present hull weighs three times the maximum: 4096 of 4096 gives 4, and 2048 of 4096 gives 2.
    const std::uint32_t hulls = (std::uint32_t(s.GetMaxHull()) + std::uint32_t(s.GetHull()) * 3u) >> 12;
    const std::uint32_t a = (t1 * hulls * t1) >> 14;
    const std::uint32_t b = (a * (rating * t3 + t2 * 100u)) >> 10;
    // The added 20 keeps an unarmed ship in the reckoning: 12 guns leave b unchanged, 0 guns leave
    // 20/32 of it.
    const std::uint32_t c = (b * (std::uint32_t(s.GetGuns()) + 20u)) >> 5;
    // The draw scales the value by 50 to 100.
    const std::uint32_t v = (r % 51u + 50u) * c;
    return withCrew ? std::uint32_t(s.GetSailors()) * (v / 64u) : v;
}

// The caller starts with previous null and passes the same pointer through all entries. The first
// ship that qualifies settles whether there is a lead at all; later ones can only take the role
// over with a strictly higher value, and the duel flag moves with it.
void CBattleShipEntry::ChooseLead(CBattleShipEntry*& previous)
{
    flags &= std::uint8_t(~LEAD);
    const CSchiff* s = ship.Resolve();
    // Active ships are passed over, so this has to run before SetSlot activates the computer's
    // ships.
    if (!(flags & BATTLE_SHIP) || (flags & ACTIVE) || s == nullptr || !s->IsInUse() || (flags & PLAYER))
        return;
    if (previous != nullptr) {
        if (!(previous->flags & LEAD))
            return;
        const CSchiff* p = previous->ship.Resolve();
        const bool withCrew = (previous->flags & DUEL_SHIP) != 0;
        const std::uint32_t mine = FightValue(*s, withCrew);
        const std::uint32_t theirs = p != nullptr ? FightValue(*p, withCrew) : 0;
        if (mine > theirs) {
            flags = std::uint8_t(flags | LEAD | (previous->flags & DUEL_SHIP));
            previous->flags &= std::uint8_t(~(LEAD | DUEL_SHIP));
            previous = this;
        }
        return;
    }
    const CKonvoi* convoy = s->GetConvoy().Resolve();
    flags &= std::uint8_t(~DUEL_SHIP);
    // A buccaneer always leads and duels, a fencing convoy always leads, and one with neither
    // fencing flag leads in 30 of 100 draws. The generator is only drawn in that last case.
    if (convoy != nullptr && convoy->Type == CONVOY_BUCCANEER)
        flags |= LEAD | DUEL_SHIP;
    else if (convoy != nullptr && (convoy->Flags & CONVOY_FLAG_FENCING))
        flags |= LEAD;
    else if (convoy != nullptr && !(convoy->Flags & CONVOY_FLAG_NO_FENCING) && g_Welt.GetRandom().Next() % 100 < 30)
        flags |= LEAD;
    previous = this;
}

void CBattleShipEntry::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CBattleShipEntry::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
