/*
 * Walks the ships of a convoy, optionally ordered by a value, and the entries of a handle list.
 * The convoy walk works on its own copy of the slots, so sorting or clearing entries leaves the
 * convoy unchanged. The list walk keeps only a position and looks into the live list on each step.
 * Both return null at the end and pass over handles that do not resolve.
 */
#include "Simulation/Convoys/CSchiffIterator.h"

#include "Simulation/CBattleConst.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Templates/CHandleList.h"

#include <algorithm>

void CSchiffIterator::Reset(CConvoyHandle convoy)
{
    m_convoy = convoy;
    Reload();
}

void CSchiffIterator::Reload()
{
    const CKonvoi* k = m_convoy.Resolve();
    if (k == nullptr) {
        m_convoy = CConvoyHandle();
        std::fill(std::begin(m_slots), std::end(m_slots), CSchiffHandle());
        // An index at the end makes Next return null at once.
        m_index = SLOTS;
        return;
    }
    std::copy(std::begin(k->Ships), std::end(k->Ships), m_slots);
    m_index = 0;
}

CSchiff* CSchiffIterator::Next(CSchiffHandle* handle)
{
    while (m_index < SLOTS) {
        const CSchiffHandle h = m_slots[m_index++];
        CSchiff* s = h.Resolve();
        // Ships can vanish after the slots were copied, so each handle is resolved again when its
        // turn comes.
        if (s != nullptr && s->IsInUse()) {
            if (handle != nullptr)
                *handle = h;
            return s;
        }
    }
    return nullptr;
}

void CSchiffIterator::Sort(std::uint32_t key, bool fightingOnly)
{
    // A walk already begun is restarted from the convoy. At index 0 the present slots are used,
    // including those an earlier Sort cleared.
    if (m_index != 0)
        Reload();
    std::uint32_t values[SLOTS];
    for (int i = 0; i < SLOTS; ++i) {
        const CSchiff* s = m_slots[i].Resolve();
        if (s == nullptr || s->GetHull() < 1 ||
            (fightingOnly && (!s->IsBattleShip() || s->GetState() >= SHIPSTATE_BESIEGT))) {
            m_slots[i] = CSchiffHandle();
            values[i] = CLEARED;
            continue;
        }
        const CBattleConst::SShipType& t = CBattleConst::Type(s->GetShipType());
        // Dividing by the maximum >> 8 scales a value by the hull's share in 256ths: 10 guns at
        // 50.0 of 100.0 give 3276800 x 10 / 25600 = 1280.
        const std::int64_t perHull = std::max<std::int64_t>(s->GetMaxHull() >> 8, 1);  // a hull of 0 does not divide
        std::int64_t v = 0;
        switch (key) {
        case 0:
            v = s->GetSpeedValue();
            break;
        case 1:
            v = std::int64_t(s->GetHull()) * s->GetGuns() / perHull;
            break;
        case 2:
            v = std::int64_t(s->GetHull()) * t.agil / perHull;
            break;
        case 3:
            v = 2 * std::int64_t(t.fass);
            break;
        default:
            break;
        }
        values[i] = std::uint32_t(v);
        // Bit 30 lifts type 16 above ordinary values while the sign bit stays clear for the signed
        // comparison below.
        if (s->GetShipType() == 16)
            values[i] |= 0x40000000u;
    }
    // Bubble passes, largest first; signed as the values are compared.
    for (int end = SLOTS - 1; end > 0; --end) {
        bool swapped = false;
        for (int i = 0; i < end; ++i) {
            // The strict comparison leaves ships of equal value in their slot order.
            if (std::int32_t(values[i]) < std::int32_t(values[i + 1])) {
                std::swap(values[i], values[i + 1]);
                std::swap(m_slots[i], m_slots[i + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    m_index = 0;
}

void CHandleIterator::Init(CHandleList& list)
{
    m_list = &list;
    m_position = 0;
}

namespace {

// The handle at a position of the list, or false past its end.
bool At(CHandleList* list, int position, CObjectHandle& out)
{
    if (list == nullptr)
        return false;
    // Counts from the front on every call, so a full walk takes quadratic time but holds no
    // pointer into the list between steps.
    int i = 0;
    for (const CObjectHandle h : *list) {
        if (i++ == position) {
            out = h;
            return true;
        }
    }
    return false;
}

}  // namespace

CKonvoi* CHandleIterator::NextConvoy(CConvoyHandle* handle)
{
    for (CObjectHandle h; At(m_list, m_position, h);) {
        // The position has moved on before the caller gets the convoy, so removing the returned
        // entry during the walk can make the next one be skipped.
        ++m_position;
        if (CKonvoi* k = CConvoyHandle(h).Resolve()) {
            if (handle != nullptr)
                *handle = CConvoyHandle(h);
            return k;
        }
    }
    return nullptr;
}

CKonvoi* CHandleIterator::NextConvoyPurge(CConvoyHandle* handle)
{
    for (CObjectHandle h; At(m_list, m_position, h);) {
        if (CKonvoi* k = CConvoyHandle(h).Resolve()) {
            ++m_position;
            if (handle != nullptr)
                *handle = CConvoyHandle(h);
            return k;
        }
        // The position stays, because the removal lets another entry move into this place: with
        // position 2 removed, the former entry 3 is looked at next.
        m_list->Remove(h);
    }
    return nullptr;
}

CSchiff* CHandleIterator::NextSchiff(CSchiffHandle* handle)
{
    for (CObjectHandle h; At(m_list, m_position, h);) {
        ++m_position;
        CSchiff* s = CSchiffHandle(h).Resolve();
        // Unlike the convoy walks, this one also demands the in-use mark; stale handles are
        // skipped but stay in the list.
        if (s != nullptr && s->IsInUse()) {
            if (handle != nullptr)
                *handle = CSchiffHandle(h);
            return s;
        }
    }
    return nullptr;
}
