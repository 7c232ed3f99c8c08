/*
 * Keeps the lists of convoys and ships lying at a place in order and mirrors them in an optional
 * harbour picture. The model methods look their entry up by handle value and return early while no
 * picture exists, so callers may report changes whether or not the place is shown. Guard selection
 * and the daily ship care work on the lists alone, resolving each handle and skipping those whose
 * object is gone. A replaceable function pointer leads from a town handle to its lists.
 */
#include "Simulation/Convoys/CPlaceLists.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>
#include <vector>

namespace {
// Null until SetTownListsLookup is called; until then TownListsOf returns a pair of null pointers,
// which callers must allow for.
TownListsLookup g_lookup = nullptr;
}

void SetTownListsLookup(TownListsLookup lookup)
{
    g_lookup = lookup;
}

STownLists TownListsOf(CStadtHandle town)
{
    return g_lookup != nullptr ? g_lookup(town) : STownLists();
}

void CPlaceLists::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CPlaceLists::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

// The arguments count only when no picture exists; to show other berths or another setting, call
// DropPicture first.
CHarbourPicture& CPlaceLists::BuildPicture(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x,
                                           std::uint8_t y)
{
    if (m_picture == nullptr)
        m_picture = std::make_unique<CHarbourPicture>(berths, count, setting, x, y);
    return *m_picture;
}

void CPlaceLists::AddConvoyModel(const CKonvoi& convoy, bool sailIn)
{
    if (m_picture == nullptr)
        return;
    const bool inBattle = convoy.State == SHIPSTATE_BATTLE;
    SHarbourModel& model =
        inBattle ? m_picture->AddOrUpdateShip(convoy.LeadShipType, convoy.GetHandle().GetValue(), 5, true, true, false,
                                              true, sailIn)
                 : m_picture->AddOrUpdateShip(convoy.LeadShipType, convoy.GetHandle().GetValue(), convoy.Nation, true,
                                              false, (convoy.Flags & NConvoyRules::FLAG_AT_ENTRY) != 0, true, sailIn);
    // Condition is shown against a fixed maximum of 100, unlike a single ship, which is shown
    // against its own maximum hull.
    model.condition = convoy.Condition;
    model.conditionMax = 100;
}

void CPlaceLists::UpdateConvoyModel(const CKonvoi& convoy)
{
    if (m_picture == nullptr)
        return;
    if (SHarbourModel* model = m_picture->FindShip(convoy.GetHandle().GetValue())) {
        model->shipType = convoy.LeadShipType;
        model->condition = convoy.Condition;
        model->conditionMax = 100;
        model->flag = convoy.Nation;
    }
}

void CPlaceLists::RemoveConvoyModel(CConvoyHandle convoy)
{
    if (m_picture == nullptr)
        return;
    const CKonvoi* k = convoy.Resolve();
    // The convoy's state is read at this moment, so it must already be SHIPSTATE_ONSEA for the
    // model to sail out instead of vanishing.
    m_picture->RemoveShip(convoy.GetValue(), k == nullptr || k->State != SHIPSTATE_ONSEA);
}

void CPlaceLists::AddShipModel(const CSchiff& ship)
{
    if (m_picture == nullptr)
        return;
    m_picture->AddOrUpdateShip(ship.GetShipType(), ship.GetHandle().GetValue(), 5, false, false, false, false);
    UpdateShipCondition(ship);
}

void CPlaceLists::UpdateShipCondition(const CSchiff& ship)
{
    if (m_picture == nullptr)
        return;
    if (SHarbourModel* model = m_picture->FindShip(ship.GetHandle().GetValue())) {
        model->condition = ship.GetHull();
        model->conditionMax = ship.GetMaxHull();
    }
}

void CPlaceLists::RemoveShipModel(CSchiffHandle ship)
{
    if (m_picture != nullptr)
        m_picture->RemoveShip(ship.GetValue(), true);
}

CSchiffHandle CPlaceLists::FindSoundShip(std::uint8_t type) const
{
    for (const CObjectHandle h : ShipsForSale)
        if (const CSchiff* s = CSchiffHandle(h).Resolve();
            s != nullptr && s->GetShipType() == type && s->GetHull() >= s->GetMaxHull())
            return s->GetHandle();
    return CSchiffHandle();
}

bool CPlaceLists::HasShip(CSchiffHandle ship) const
{
    for (const CObjectHandle h : HarbourShips)
        if (h == ship)
            return true;
    for (const CObjectHandle h : ShipsForSale)
        if (h == ship)
            return true;
    return false;
}

void CPlaceLists::UpdateGuard()
{
    // Guards are gathered first, so no state changes while the convoy list is being walked.
    std::vector<CKonvoi*> guards;
    for (const CObjectHandle h : Convoys)
        if (CKonvoi* k = CConvoyHandle(h).Resolve(); k != nullptr && k->State == SHIPSTATE_GUARD)
            guards.push_back(k);
    if (guards.empty()) {
        Guard = CConvoyHandle();
        return;
    }
    const bool kept =
        std::any_of(guards.begin(), guards.end(), [&](const CKonvoi* k) { return k->GetHandle() == Guard; });
    if (!kept)
        Guard = guards.front()->GetHandle();
    for (CKonvoi* k : guards)
        if (!(k->GetHandle() == Guard))
            k->SetState(SHIPSTATE_TOWN);
}

void CPlaceLists::DailyShipCare()
{
    // Works on a copy of the handles, so destroying a ship cannot disturb the loop.
    std::vector<CSchiffHandle> offered;
    for (const CObjectHandle h : ShipsForSale)
        offered.push_back(CSchiffHandle(h));
    bool sound[32] = {};
    for (const CSchiffHandle h : offered) {
        CSchiff* s = h.Resolve();
        if (s == nullptr)
            continue;
        const std::uint8_t type = s->GetShipType();
        // The range test comes first and keeps the index inside the array. Once a sound ship of a
        // type has been met, later ones of that type go even if damaged; damaged ones listed
        // before it stay.
        if (type > 16 || sound[type]) {
            s->Destroy();
            continue;
        }
        if (s->GetHull() < s->GetMaxHull())
            s->SetHull(std::min(s->GetMaxHull(), s->GetHull() + s->GetMaxHull() / 50));
        else
            sound[type] = true;
    }
}

void CPlaceLists::OfferShip(CStadtHandle town, std::uint8_t type)
{
    // A damaged ship of the type does not prevent a new offer.
    if (!FindSoundShip(type).IsEmpty())
        return;
    if (CSchiff* s = CreateSchiff(town, CHaendlerHandle(), type).Resolve())
        s->SetTown(town);
}

std::uint8_t GetDamageClass(std::int32_t value, std::int32_t maximum)
{
    if (value >= maximum)
        return 0;
    if (maximum <= 0)
        return 4;
    // Widened to 64 bits so the multiplication cannot overflow. For 50 of 100 this gives 250 / 100
    // = 2, hence class 2; 19 gives 0 and class 4, while 80 gives 4 and class 0, the same as a
    // whole one.
    const std::int64_t fifth = std::int64_t(std::max(value, 0)) * 5 / maximum;
    return std::uint8_t(4 - std::min<std::int64_t>(fifth, 4));
}
