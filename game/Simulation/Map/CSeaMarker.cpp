/*
 * Creates sea markers, checks them against the player's convoys and takes them off the map again.
 * The creators take a slot in g_SeaMarkers and let Setup link the marker into the map's sorted
 * chain and apply the defaults of its kind. MarkVisible then does the proximity work, and both it
 * and the life event's OnDelete end a marker through Destroy. Signals and mission calls can remove
 * the marker they are about, so the code compares the slot with this before it goes on. Treasure
 * points are shared through the use counters of the treasure table and through g_TreasureState,
 * whose mask records the artifact slots already taken.
 */
#include "Simulation/Map/CSeaMarker.h"

#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventSeaMarker.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/IGameClock.h"
#include "Simulation/IPlayerQuestions.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Templates/SaveFields.h"

#include <cstring>
#include <vector>

SimuArrayFixed<CSeaMarker, CSeaMarkerHandle> g_SeaMarkers;
STreasureState g_TreasureState;
sigc::signal<void(CSeaMarkerHandle)> SeaMarkerChangedSignal;
sigc::signal<void(CSeaMarkerHandle)> SeaMarkerRemovedSignal;

namespace {

// The comma expression exists for its side effect: it registers, during static initialisation, the
// lookup that turns a raw handle value of this type into a marker.
const bool g_registered =
    (RegisterHandleResolver(CSeaMarkerHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_SeaMarkers.Get(CSeaMarkerHandle(v)); }),
     true);

// Indexed by marker kind; Setup reads entries 1 to 5.
constexpr std::uint32_t DEFAULT_FX[7] = {0, 1, 0, 5, 6, 6, 6};

CSchatzPosTable& Treasures()
{
    return CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
}

CHaendler* Player()
{
    CHaendler* p = GetPlayerHandle().Resolve();
    return p != nullptr && p->IsInUse() ? p : nullptr;
}

std::uint32_t CountBits(std::uint32_t v)
{
    // Each round clears the lowest set bit, so binary 1011 takes three rounds and gives 3.
    std::uint32_t n = 0;
    for (; v != 0; v &= v - 1)
        ++n;
    return n;
}

}  // namespace

CSeaMarker* CSeaMarker::CreateHideout(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint32_t extra)
{
    if (kind >= 6)
        return nullptr;
    const CSeaMarkerHandle h = g_SeaMarkers.Alloc();
    CSeaMarker* marker = g_SeaMarkers.Get(h);
    if (marker == nullptr)
        return nullptr;
    // Setup may fail after it has linked the marker into the map, so the slot cannot simply be
    // freed; Destroy undoes the link as well.
    if (!marker->Setup(kind, x, y, extra)) {
        marker->Destroy();
        return nullptr;
    }
    return marker;
}

namespace {
CSeaMarker::MarkerImageQuery g_markerImageQuery = nullptr;
}  // namespace

void CSeaMarker::SetMarkerImageQuery(MarkerImageQuery query)
{
    g_markerImageQuery = query;
}

void CSeaMarker::Create(std::uint8_t kind, std::int16_t& x, std::int16_t& y)
{
    if (g_markerImageQuery == nullptr || kind >= 7)
        throw NOrvane::CException(
            0, "CSeaMarker::Create - Attempted to create action seamarker with no GameWorld present");
    for (int attempt = 0; attempt < 5; ++attempt) {
        x = y = 0;
        g_markerImageQuery(kind, x, y);
        bool crowded = false;
        // A position is crowded when a marker lies closer than 200 units, compared as squares:
        // offsets of 120 and 160 give exactly 40000 and are accepted.
        for (const CSeaMarker* m = g_SeaMarkers.GetFirst(); m != nullptr && !crowded;
             m = g_SeaMarkers.GetNext(m->GetHandle())) {
            const std::int32_t dx = std::int32_t(m->GetPosition().x) - x, dy = std::int32_t(m->GetPosition().y) - y;
            crowded = dx * dx + dy * dy < 40000;
        }
        if (!crowded)
            return;
    }
    // After five crowded tries one more position is fetched and used without a check, so the call
    // always ends with an answer.
    x = y = 0;
    g_markerImageQuery(kind, x, y);
}

CSeaMarker* CSeaMarker::Create(std::uint8_t kind, std::uint8_t pos, std::uint32_t extra)
{
    if (kind < KIND_TRIGGER || kind > KIND_ARTIFACT)
        throw NOrvane::CException(0, "CSeaMarker::Create - Failed to create seamarker!");
    const CSeaMarkerHandle h = g_SeaMarkers.Alloc();
    CSeaMarker* marker = g_SeaMarkers.Get(h);
    if (marker == nullptr)
        return nullptr;
    CSchatzPosTable& table = Treasures();
    std::int16_t x = -1, y = -1;
    switch (kind) {
    case KIND_ARTIFACT: {
        const CHaendler* player = Player();
        const std::uint32_t owned = player != nullptr ? CountBits(player->GetArtifacts() & ((1u << ARTIFACTS) - 1)) : 0;
        if (owned >= ARTIFACTS) {
            // One past the last slot: Setup refuses this index, so no further artifact is created
            // once the player owns all 20.
            marker->m_posIndex = ARTIFACT_SLOTS;
            break;
        }
        std::vector<std::uint8_t> free;
        for (std::uint8_t slot = 0; slot < ARTIFACT_SLOTS; ++slot)
            if ((g_TreasureState.artifactPosMask & (1u << slot)) == 0)
                free.push_back(slot);
        // Free slots and missing artifacts must stay equal in number. A new game marks one of the
        // 21 slots as special, which leaves 20 for 20 artifacts; each artifact placed takes a slot
        // and each one found raises the owned count. The slot is handed back by hand here because
        // Setup has not run yet.
        if (free.size() != ARTIFACTS - owned) {
            g_SeaMarkers.Free(h);
            throw NOrvane::CException(0, "CSeaMarker::Create - artifact count differs from pos count");
        }
        // Until Setup runs, m_posIndex holds the slot number (0 to 20), not a treasure table
        // index. No use is added, as SetUpTreasurePositions has already reserved the entries of
        // all slots.
        marker->m_posIndex = free[g_Welt.GetRandom().Next(std::uint32_t(free.size()))];
        table.GetPos(STreasureState::SLOT_ENTRIES[marker->m_posIndex], x, y);
        break;
    }
    case KIND_BONUS_SHIP:
        marker->m_posIndex = STreasureState::SLOT_ENTRIES[g_TreasureState.currentSpecialPos % ARTIFACT_SLOTS];
        table.AddUse(marker->m_posIndex);
        table.GetPos(marker->m_posIndex, x, y);
        break;
    default:
        if (pos < table.Count()) {
            marker->m_posIndex = pos;
            // ReservePos answers -1, -1 when the point is already in use; the GetPos after the
            // branch still gives the marker the point's position.
            table.ReservePos(pos, x, y);
        } else {
            const std::uint16_t i = table.PickFreeRandom(std::uint16_t(GameClock().GetRandom().Next()));
            // With no free entry left the marker shares entry 0, which is why the use is counted
            // with AddUse, not ReservePos: the latter refuses an entry in use.
            marker->m_posIndex = i == CSchatzPosTable::NONE ? 0 : i;
            table.AddUse(marker->m_posIndex);
        }
        table.GetPos(marker->m_posIndex, x, y);
        break;
    }
    if (!marker->Setup(kind, x, y, extra)) {
        marker->Destroy();
        return nullptr;
    }
    return marker;
}

// The position is set before the insertion because the chain is sorted by it. Pirate positions
// live for a fixed span from now, triggers and chests until the time in extra, and the last two
// kinds get no life event here. Pirate positions and bonus ships are announced to the sea map at
// once; chests and artifacts wait until MarkVisible reveals them. On false the marker is already
// linked, so the caller must destroy it.
bool CSeaMarker::Setup(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint32_t extra)
{
    m_kind = kind;
    SetPos(x, y);
    InsertSorted(&CMapObjectList::Get());
    switch (kind) {
    case KIND_PIRATE_POS:
        StartLife(g_Welt.GetTime() + PIRATE_POS_LIFE);
        m_radius = 0;
        m_fx = DEFAULT_FX[kind];
        SeaMarkerChangedSignal.emit(m_handle);
        return true;
    case KIND_TRIGGER:
        m_radius = 100;
        m_convoyFilter = CConvoyHandle();
        // Four bytes of 0xff read back as -1 in TriggerValue, which means no nation is set.
        std::memset(m_actionData, 0xff, 4);
        StartLife(extra);
        m_fx = DEFAULT_FX[kind];
        return true;
    case KIND_CHEST:
        m_radius = 100;
        StartLife(extra);
        m_fx = DEFAULT_FX[kind];
        return true;
    case KIND_BONUS_SHIP:
        g_TreasureState.artifactPosMask |= 1u << (m_posIndex & 31);
        m_radius = 0;
        m_fx = DEFAULT_FX[kind];
        SeaMarkerChangedSignal.emit(m_handle);
        return true;
    case KIND_ARTIFACT: {
        if (m_posIndex >= ARTIFACT_SLOTS)
            return false;
        const CHaendler* player = Player();
        const std::uint32_t owned = player != nullptr ? player->GetArtifacts() : 0;
        std::vector<std::uint32_t> missing;
        // Collects the artifacts the player lacks, so that one already owned is not placed again:
        // with bits 0 and 2 set, the choice is among 1 and 3 to 19.
        for (std::uint32_t id = 0; id < ARTIFACTS; ++id)
            if ((owned & (1u << id)) == 0)
                missing.push_back(id);
        if (missing.empty())
            return false;
        const std::uint32_t id = missing[g_Welt.GetRandom().Next(std::uint32_t(missing.size()))];
        std::memset(m_actionData, 0, 8);
        // The artifact's number lies in the first four bytes of the action data, where MarkVisible
        // reads it when the artifact is picked up.
        std::memcpy(m_actionData, &id, 4);
        m_radius = 100;
        // The mask needs the slot number, so it is updated before m_posIndex changes to the table
        // index. Slot 4 sets bit 4 and then becomes entry 36; in the other order the shift would
        // exceed the mask's 32 bits.
        g_TreasureState.artifactPosMask |= 1u << m_posIndex;
        m_posIndex = STreasureState::SLOT_ENTRIES[m_posIndex];
        m_fx = DEFAULT_FX[kind];
        return true;
    }
    default:
        return false;
    }
}

void CSeaMarker::StartLife(std::uint32_t time)
{
    CreateSeaMarkerEvent(m_lifeEvent, m_handle, time);
}

// The handle is emptied even if its event no longer exists, so a second call does nothing.
void CSeaMarker::EndLife()
{
    if (CEventBase* e = g_EventSystem.GetEvent(m_lifeEvent))
        DestroyEvent(e);
    m_lifeEvent = CEventHandle();
}

std::int32_t CSeaMarker::TriggerValue() const
{
    std::int32_t v = 0;
    std::memcpy(&v, m_actionData, 4);
    return v;
}

void CSeaMarker::SetTriggerFilter(CConvoyHandle convoy, std::uint8_t value)
{
    if (m_kind != KIND_TRIGGER)
        return;
    m_convoyFilter = convoy;
    // The byte 255 stands for no nation and is widened to -1; other values are stored unchanged
    // and matter only while the convoy filter is empty.
    const std::int32_t v = value == 255 ? -1 : value;
    std::memcpy(m_actionData, &v, 4);
}

// The time is absolute and replaces the old one even when it is earlier; a time that is not in the
// future leaves the marker as it was.
void CSeaMarker::ExtendLifeSpan(std::uint32_t time)
{
    if (time <= g_Welt.GetTime())
        return;
    EndLife();
    StartLife(time);
}

void CSeaMarker::RefreshOnMap() const
{
    // Repeats the signal just for markers the sea map has already been told of: triggers are left
    // out, and chests and artifacts count once revealed.
    if (m_kind == KIND_PIRATE_POS || m_kind == KIND_BONUS_SHIP ||
        ((m_kind == KIND_CHEST || m_kind == KIND_ARTIFACT) && m_revealed != 0))
        SeaMarkerChangedSignal.emit(m_handle);
}

// Walks the map chain both ways from the marker. The chain is sorted by x, so a walk can stop as
// soon as x leaves the radius: a marker at x 500 with radius 100 looks from 400 to 600. The exact
// test then uses the squared distance, and with radius 0 only a convoy on the very point passes.
int CSeaMarker::FindPlayerConvoy(CConvoyHandle& found) const
{
    const MapPos me = GetPosition();
    const std::int64_t r2 = std::int64_t(m_radius) * m_radius;
    int result = 0;
    const auto test = [&](const CMapObject* o) {
        if (!o->IsConvoy())
            return;
        const CKonvoi* k = static_cast<const CKonvoi*>(o);
        if (k->Type != CONVOY_PLAYER || k->HasActiveAutoTrade() || me.SquaredDistance(k->GetPosition()) > r2)
            return;
        if (result == 0) {
            found = k->GetHandle();
            result = 1;
        }
        if (k->GetPosition() == me && k->GetStepX() == 0 && k->GetStepY() == 0 && found == k->GetHandle())
            result = 2;
    };
    // The first convoy found is taken (the backward search runs only when none lies ahead).
    for (const CMapObject* o = GetNext(); o != nullptr && o->GetPosition().x <= me.x + m_radius && result == 0;
         o = o->GetNext())
        test(o);
    for (const CMapObject* o = GetPrevious(); o != nullptr && o->GetPosition().x >= me.x - m_radius && result == 0;
         o = o->GetPrevious())
        test(o);
    return result;
}

void CSeaMarker::MarkVisible()
{
    const std::uint32_t now = g_Welt.GetTime();
    if (now <= m_checkedUntil) {
        m_checkedUntil = now;
        return;
    }
    // An overdue marker is removed before it can react to a convoy. Destroy frees the object, so
    // nothing may follow it but the return.
    if (const CEventBase* life = g_EventSystem.GetEvent(m_lifeEvent); life != nullptr && life->GetStartTime() < now) {
        Destroy();
        return;
    }
    if (m_kind == KIND_NONE) {
        Unlink();
        return;
    }
    CConvoyHandle convoy;
    const int found = FindPlayerConvoy(convoy);
    if (found == 0)
        return;
    // A convoy that is near but not stopped on the point arms the marker again. While one stays
    // stopped there, m_triggered keeps chests and bonus ships from going off at every check.
    if (found == 1)
        m_triggered = 0;
    const CSeaMarkerHandle self = m_handle;
    switch (m_kind) {
    case KIND_TRIGGER: {
        const CKonvoi* k = convoy.Resolve();
        // A convoy filter takes precedence over the nation. With neither set nothing matches, and
        // a match raises the mission event at each check, since triggers do not use m_triggered.
        const bool match = !m_convoyFilter.IsEmpty()
                               ? m_convoyFilter == convoy
                               : TriggerValue() != -1 && k != nullptr && TriggerValue() == k->Nation;
        if (match)
            MissionRuntime().SeaMarkerTrigger(GetEventSource(), self, convoy);
        break;
    }
    case KIND_CHEST:
    case KIND_ARTIFACT:
        if (m_revealed == 0) {
            m_revealed = 1;
            SeaMarkerChangedSignal.emit(self);
            // Extending happens at the first sighting only, because m_revealed stays set
            // afterwards.
            if (m_kind == KIND_CHEST && m_autoExtend != 0)
                ExtendLifeSpan(now + CHEST_EXTENSION);
        }
        break;
    default:
        break;
    }
    // A mission or signal handler may have removed the marker.
    if (g_SeaMarkers.Get(self) != this || found < 2)
        return;
    switch (m_kind) {
    case KIND_CHEST:
        if (m_triggered == 0) {
            m_triggered = 1;
            MissionRuntime().SeaMarkerTrigger(GetEventSource(), self, convoy);
        }
        break;
    case KIND_BONUS_SHIP:
        if (m_triggered == 0) {
            m_triggered = 1;
            PlayerQuestions().Ask(QUESTION_BONUS_SHIP, convoy.GetValue(), 0, 0);
            // The marker goes once a convoy with fewer than ten ships has stopped on it; with a
            // full convoy it stays on the map.
            if (CKonvoi* k = convoy.Resolve(); k != nullptr && k->ShipCount < 10) {
                const CSchiffHandle ship = CreateSchiff(CStadtHandle(), k->GetOwnerTrader(), BONUS_SHIP_TYPE);
                if (!ship.IsEmpty())
                    k->AddShip(ship);
                Destroy();
            }
        }
        break;
    case KIND_ARTIFACT: {
        // The number is copied out first, as the question below needs it after Destroy has freed
        // the marker. The artifact must be credited before the next one is created: after the
        // first find 19 slots are free and 19 artifacts missing, while with the old count Create
        // would throw.
        std::uint32_t id = 0;
        std::memcpy(&id, m_actionData, 4);
        if (CHaendler* player = Player())
            player->SetArtifact(id);
        Destroy();
        Create(KIND_ARTIFACT, 255, 0xffffffffu);
        PlayerQuestions().Ask(QUESTION_ARTIFACT, id, 0, 0);
        break;
    }
    default:
        break;
    }
}

void CSeaMarker::OnDelete()
{
    // The second test is needed because two null pointers would compare equal when there is no
    // event at all.
    if (g_EventSystem.GetFirst() != g_EventSystem.GetEvent(m_lifeEvent) ||
        g_EventSystem.GetEvent(m_lifeEvent) == nullptr)
        throw NOrvane::CException(0, "CSeaMarker::OnDelete - Invalid event");
    // The running event is not destroyed from inside its own work; it ends when the work returns.
    m_lifeEvent = CEventHandle();
    Destroy();
}

void CSeaMarker::Destroy()
{
    const CSeaMarkerHandle self = m_handle;
    // Pirate positions hold no treasure point and are left out. The coordinates passed matter only
    // for an index outside the table.
    if (m_kind >= KIND_TRIGGER && m_kind <= KIND_ARTIFACT && m_posIndex != NO_POS)
        Treasures().Release(m_posIndex, -1, -1);
    Unlink();
    SeaMarkerRemovedSignal.emit(self);
    // A handler of the signal may have destroyed the marker already; going on would then touch a
    // freed object. The same holds after the mission call below.
    if (g_SeaMarkers.Get(self) != this)
        return;
    EndLife();
    MissionRuntime().SeaMarkerDelete(GetEventSource(), self);
    if (g_SeaMarkers.Get(self) == this)
        g_SeaMarkers.Free(self);
}

// The record: the map object, the marker's own handle (the slot gives it again on reading), what
// it watches and does, and whether it has gone off. A marker of a kind that lies on the map goes
// back into the map's chain.
template <class V>
void CSeaMarker::Fields(V& v)
{
    CMapObject::Fields(v);
    CSeaMarkerHandle own = m_handle;
    v.Handle(own);
    v.Handle(m_convoyFilter);
    v.Handle(m_lifeEvent);
    v.U8(m_kind);
    v.U16(m_posIndex);
    v.U32(m_checkedUntil);
    v.U16(m_radius);
    v.U8(m_actionData);
    v.U8(m_revealed);
    v.U8(m_autoExtend);
    v.U32(m_fx);
    v.U8(m_triggered);
    // The insertion has to wait until the position and kind are read, since the chain is sorted by
    // position.
    if constexpr (V::IS_READER)
        if (m_kind >= KIND_PIRATE_POS && m_kind <= KIND_ARTIFACT)
            InsertSorted(&CMapObjectList::Get());
}

void CSeaMarker::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CSeaMarker::MemoryRead(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}

// The treasure table must be loaded first, because reserving an index outside it has no effect.
// The reservations keep PickFreeRandom from giving slot points to other markers.
void SetUpTreasurePositions()
{
    g_TreasureState.artifactPosMask = 0;
    CSchatzPosTable& table = CSchatzPosTable::Of(CSchatzPosTable::TREASURE);
    for (const std::uint16_t entry : STreasureState::SLOT_ENTRIES) {
        std::int16_t x, y;
        table.ReservePos(entry, x, y);
    }
    // A draw of 45 gives slot 3, which is table entry 21, and sets bit 3 of the mask.
    g_TreasureState.currentSpecialPos = std::uint16_t(g_Welt.GetRandom().Next() % STreasureState::SLOTS);
    g_TreasureState.artifactPosMask |= 1u << g_TreasureState.currentSpecialPos;
}

std::uint8_t GetTreasurePosIndex()
{
    // The remainder keeps the index inside the slot list whatever value was loaded, and the
    // largest entry, 119, fits the byte returned.
    return std::uint8_t(STreasureState::SLOT_ENTRIES[g_TreasureState.currentSpecialPos % CSeaMarker::ARTIFACT_SLOTS]);
}
