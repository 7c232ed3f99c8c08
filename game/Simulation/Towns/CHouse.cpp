/*
 * Keeps the life of a building record: creation, construction, change of owner, growth of
 * plantations, removal, saving and drawing. Kind and state are packed bytes, so the methods mask
 * out their own bits and leave the others alone. A plantation is a circular list of records linked
 * by handles, in which the main's stage counts the parts and a field has stage 0. A new part is
 * first created as a ring of one and then attached to a main. Construction runs on the world clock
 * at 256 units a day, and finishing or handing over a building makes the offices recount. Changes
 * are drawn when a layout for the shown town is available.
 */
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CHouseMap.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Simulation/Towns/ShownTown.h"

#include <algorithm>

namespace {
// Turns a cell of the staggered map into a coordinate along one diagonal; DiagU gives the other.
// The two round odd rows differently, so together they undo the half-cell shift of every second
// row.
int DiagV(int x, int y)
{
    return x + (y + 1) / 2;
}
int DiagU(int x, int y)
{
    return x - y / 2;
}

// Two anchors are adjacent when they lie exactly 6 apart on one diagonal and at most 5 on the
// other, so 6 by 6 footprints share part of an edge. From (10,10) to (13,16) V goes from 15 to 21
// and U stays 5, which counts. A difference of 6 on both axes is a mere corner contact and does
// not.
bool Adjacent(int x0, int y0, int x1, int y1)
{
    const int dv = DiagV(x1, y1) - DiagV(x0, y0);
    const int du = DiagU(x1, y1) - DiagU(x0, y0);
    return ((dv == 6 || dv == -6) && du >= -5 && du <= 5) || ((du == 6 || du == -6) && dv >= -5 && dv <= 5);
}

// Ring walks stop after the list's slot count, so a damaged ring cannot loop.
template <class F>
void WalkRing(const CHouseArray& list, const CHouse& from, F&& visit)
{
    // The walk starts behind the given record and never visits that record itself, so callers
    // handle it separately. A ring of one yields no visits, and a handle that does not resolve
    // ends the walk early. The visitor returns false to stop.
    CGebaeudeHandle h = from.GetNextInGroup();
    for (std::uint32_t n = 0; n < list.GetCount() && h != from.GetHandle(); ++n) {
        CHouse* member = list.Get(h);
        if (member == nullptr)
            return;
        if (!visit(*member))
            return;
        h = member->GetNextInGroup();
    }
}
}  // namespace

void CHouse::SetInUse(CGebaeudeHandle handle)
{
    *this = CHouse();
    // The assignment above wipes the old handle too, so it has to be set afterwards. Kind 1 means
    // in use, type 0, owned by the town.
    m_handle = handle;
    m_kind = 1;
}

std::uint8_t CHouse::OwnerClassOf(CKontorHandle office)
{
    const CKontor* k = g_Kontors.Get(office);
    if (k == nullptr)
        return OWNER_TOWN;
    // The second test keeps an office with an empty owner handle from counting as the player's
    // while no player is set.
    return k->GetOwner() == GetPlayerHandle() && GetPlayerHandle().GetValue() != CHaendlerHandle().GetValue()
               ? OWNER_PLAYER
               : OWNER_TRADER;
}

void CHouse::SetOwner(CKontorHandle office, std::uint8_t ownerClass)
{
    m_owner = office;
    // Mask 0xf9 clears bits 1 and 2 and keeps the in-use bit and the type. Kind 0xB3 (type 22,
    // trader) becomes 0xB5 for the player.
    m_kind = std::uint8_t((m_kind & 0xf9) | (ownerClass << 1));
}

CHouse* CHouse::Create(CHouseArray& list, CKontorHandle owner, std::uint8_t type, std::uint8_t x, std::uint8_t y,
                       std::uint8_t stage)
{
    const CGebaeudeHandle handle = list.Alloc();
    CHouse* h = list.Get(handle);
    if (h == nullptr)
        return nullptr;
    h->m_owner = owner;
    // A type without construction days, or beyond the table, is complete at once. Otherwise three
    // days, for example, end 768 units from now.
    const std::uint8_t days = type < NBuildings::kTypes ? NBuildings::Table().days[type] : 0;
    if (days == 0) {
        h->m_state = STATE_COMPLETE | STATE_SHOWN_COMPLETE;
        h->m_completionTime = 0;
    } else {
        h->m_state = 0;
        h->m_completionTime = g_Welt.GetTime() + std::uint32_t(days) * 256;
    }
    h->m_x = x;
    h->m_y = y;
    // Packs type, owner class and in-use bit: type 22 of the player gives 176 + 4 + 1 = 181. The
    // type has five bits, so it must stay below 32.
    h->m_kind = std::uint8_t(type * 8 + OwnerClassOf(owner) * 2 + 1);
    if (NBuildings::IsPlantation(type)) {
        // A plantation ignores the passed stage, because its stage is the number of parts. Linking
        // it to itself makes the ring that AttachToGroup later widens.
        h->SetStage(1);
        h->m_nextInGroup = handle;
    } else {
        h->m_nextInGroup = CGebaeudeHandle();
        h->SetStage(stage);
    }
    return h;
}

CGebaeudeHandle CHouse::GetGroupMain(const CHouseArray& list) const
{
    if (!IsField())
        return m_handle;
    // The own handle remains the answer when the walk meets no main.
    CGebaeudeHandle main = m_handle;
    WalkRing(list, *this, [&main](const CHouse& m) {
        if (m.IsField())
            return true;
        main = m.GetHandle();
        return false;
    });
    return main;
}

ITownLayout* CHouse::ShownLayout() const
{
    const CKontor* office = g_Kontors.Get(m_owner);
    return office != nullptr ? GetShownLayout(office->GetTown()) : nullptr;
}

void CHouse::Remove(CHouseArray& list)
{
    // Pulled down in the shown town: its ground is cleared, and the objects of a building below
    // the school's type go with it.
    ITownLayout* view = ShownLayout();
    if (view != nullptr)
        view->ClearTileArea(m_x, m_y, 6, 6, GetType() < 23, 0);
    // Unlinking must come before the handles are reset below, since the walk needs this record's
    // link. A plantation standing alone has nothing to unlink.
    if (NBuildings::IsPlantation(GetType()) && list.Get(m_nextInGroup) != nullptr && m_nextInGroup != m_handle) {
        CHouse* before = nullptr;
        CHouse* main = nullptr;
        WalkRing(list, *this, [&](CHouse& m) {
            if (!m.IsField() && main == nullptr)
                main = &m;
            // The member pointing at this record is its predecessor and the last one in the ring,
            // so by then the walk has passed every other member and seen the main if there is one.
            if (m.GetNextInGroup() == m_handle) {
                before = &m;
                return false;
            }
            return true;
        });
        if (before != nullptr)
            before->m_nextInGroup = m_nextInGroup;
        // The stage stays at 1 or more, because a main with stage 0 would read as a field.
        if (main != nullptr && main->GetStage() > 1)
            main->SetStage(std::uint8_t(main->GetStage() - 1));
        // Another trader's plantation that lost a part shows its main again.
        if (main != nullptr && main != this && view != nullptr && GetOwnerClass() == OWNER_TRADER)
            main->Show(*view);
    }
    m_nextInGroup = CGebaeudeHandle();
    m_owner = CKontorHandle();
    list.Free(m_handle);
}

bool CHouse::CheckCompletion(bool visible)
{
    if (IsComplete() || g_Welt.GetTime() < m_completionTime)
        return false;
    if (ITownLayout* view = visible ? GetShownLayout() : nullptr)
        view->SetBuildProgressAt(m_x, m_y, 100, 100, 0);
    // Set before Recount, so the office counts with the building already complete.
    SetComplete();
    if (CKontor* office = g_Kontors.Get(m_owner); office != nullptr) {
        if (office->GetOwner() == GetPlayerHandle())
            GetMessageSystem().PostMessage(6, office->GetTown().GetValue(), GetType(), -1);
        office->Recount();
    }
    return true;
}

// Not const: asking for the progress of a complete building also records that its completion was
// shown.
void CHouse::GetProgress(std::uint32_t& done, std::uint32_t& total)
{
    if (IsComplete()) {
        done = total = 100;
        m_state = std::uint8_t(m_state | STATE_SHOWN_COMPLETE);
        return;
    }
    total = std::uint32_t(GetType() < NBuildings::kTypes ? NBuildings::Table().days[GetType()] : 0) * 256;
    // Elapsed time is the total minus what remains, in 64 bits so that it can go negative. With 4
    // days (1024 units), completion at 5000 and the clock at 4500, 524 are done. A completion
    // moved further away than the total, as MarkWaiting does, gives 0 through the clamp.
    const std::int64_t d = std::int64_t(g_Welt.GetTime()) + total - m_completionTime;
    done = std::uint32_t(std::clamp<std::int64_t>(d, 0, total));
}

std::uint32_t CHouse::GetDaysLeft() const
{
    const std::uint32_t now = g_Welt.GetTime();
    if (IsComplete() || m_completionTime <= now)
        return 0;
    // Rounds up to whole days: 1 or 256 units left give 1 day, 257 give 2.
    return (m_completionTime - now + 255) / 256;
}

bool CHouse::ChangeOwner(CHouseArray& list, CKontorHandle office, bool moveWorkers)
{
    CKontor* from = g_Kontors.Get(m_owner);
    CKontor* to = g_Kontors.Get(office);
    if (from == nullptr || to == nullptr || from == to || from->GetTown() != to->GetTown())
        return false;
    const std::uint8_t ownerClass = to->GetOwner() == GetPlayerHandle() ? OWNER_PLAYER : OWNER_TRADER;
    // The owner changes before the recounts below, so that both offices count the building on its
    // new side. Without moveWorkers no recount happens here.
    SetOwner(office, ownerClass);
    ITownLayout* view = ShownLayout();
    if (NBuildings::IsPlantation(GetType()))
        WalkRing(list, *this, [&](CHouse& m) {
            m.SetOwner(office, ownerClass);
            if (view != nullptr && &m != this)
                m.Show(*view);
            return true;
        });
    if (moveWorkers) {
        // Tenants and workers are read before Recount; the drop afterwards is what the old office
        // lost with this building.
        const std::int32_t tenants = from->GetLink().tenants;
        const std::int32_t workers = from->GetEnterprises().GetWorkers();
        from->Recount();
        to->Recount();
        const std::int32_t lostTenants = tenants - from->GetLink().tenants;
        if (lostTenants > 0) {
            CKontorLink& link = to->GetLink();
            const std::int32_t room = std::max<std::int32_t>(link.GetFreeRoom(), 0);
            // Tenants move only as far as the new office has room: of 12 lost with room for 8, 8
            // are added.
            link.tenants = std::uint16_t(link.tenants + std::min(lostTenants, room));
        }
        const std::int32_t lost = workers - from->GetEnterprises().GetWorkers();
        if (lost > 0) {
            // The workers the old office let go were given back to the town; the new office
            // takes them on as far as its jobs go.
            std::int32_t people = lost;
            // Hire lowers people by those it takes on, leaving the rest. If 30 were lost and 12
            // remain, 18 were hired, and the town's stock of good 19 falls by 18 so that nobody is
            // counted twice.
            to->GetEnterprises().Hire(people, 1, 1);
            const std::int32_t hired = lost - people;
            if (CStadt* town = g_Towns.Get(to->GetTown()); town != nullptr && hired > 0) {
                town->GetGoods().AlterBarrels(19, std::int16_t(-hired));
                town->CheckSettlerBalance();
            }
        }
    }
    // Shown again in its new owner's colour.
    if (view != nullptr)
        Show(*view);
    return true;
}

bool CHouse::AttachToGroup(CHouseArray& list, CGebaeudeHandle mainHandle)
{
    // The main must be of the same type and owner and have 1 to 3 parts, so a plantation ends at
    // four. This record must still be a ring of one, because its own link is overwritten.
    CHouse* main = list.Get(mainHandle);
    if (main == nullptr || main == this || main->GetType() != GetType() || main->m_owner != m_owner ||
        main->IsField() || main->GetStage() < 1 || main->GetStage() > 3)
        return false;
    // Touching any member is enough, so a plantation can grow away from its main.
    bool adjacent = IsAdjacentTo(*main);
    if (!adjacent)
        WalkRing(list, *main, [&](const CHouse& m) {
            adjacent = IsAdjacentTo(m);
            return !adjacent;
        });
    if (!adjacent)
        return false;
    // Inserted right behind the main; the own link must be taken from the main before the main's
    // is redirected.
    m_nextInGroup = main->m_nextInGroup;
    main->m_nextInGroup = m_handle;
    main->SetStage(std::uint8_t(main->GetStage() + 1));
    SetStage(0);
    // The main carries the new construction; the field takes over the main's state.
    std::swap(m_completionTime, main->m_completionTime);
    // Only the two completion bits change places; the stages just set stay. With a finished main
    // at 0xC1 and a new part at 0x01, the main ends as 0x02 (two parts, building) and the field as
    // 0xC0 (finished).
    const std::uint8_t mine = m_state & (STATE_COMPLETE | STATE_SHOWN_COMPLETE);
    const std::uint8_t theirs = main->m_state & (STATE_COMPLETE | STATE_SHOWN_COMPLETE);
    m_state = std::uint8_t((m_state & 0x3f) | theirs);
    main->m_state = std::uint8_t((main->m_state & 0x3f) | mine);
    // In the shown town the new part turns into the plantation's field, and the main shows the
    // construction it now carries.
    if (ITownLayout* view = ShownLayout()) {
        Show(*view);
        main->Show(*view);
    }
    return true;
}

// Picks the field whose loss leaves the rest joined to the main. A field, a player's building or
// anything but a plantation answers with itself.
CGebaeudeHandle CHouse::ChooseRemovablePart(const CHouseArray& list) const
{
    if (!NBuildings::IsPlantation(GetType()) || IsField() || GetOwnerClass() == OWNER_PLAYER)
        return m_handle;
    const CHouse* fields[4] = {};
    unsigned n = 0;
    WalkRing(list, *this, [&](const CHouse& m) {
        if (m.IsField() && n < 4)
            fields[n++] = &m;
        return n < 4;
    });
    if (n == 0)
        return m_handle;
    bool marked[4] = {};
    const CHouse* last = nullptr;
    for (unsigned i = 0; i < n; ++i)
        if (fields[i]->IsAdjacentTo(*this)) {
            marked[i] = true;
            last = fields[i];
        }
    // Spreads from the fields touching the main to their neighbours until nothing new is reached.
    // Each field is reached through an earlier one, so the last one carries no other. If A touches
    // the main and B only A, B is chosen, as removing A would cut B off.
    for (bool changed = true; changed;) {
        changed = false;
        for (unsigned i = 0; i < n; ++i) {
            if (marked[i])
                continue;
            for (unsigned j = 0; j < n; ++j)
                if (marked[j] && fields[i]->IsAdjacentTo(*fields[j])) {
                    marked[i] = true;
                    last = fields[i];
                    changed = true;
                    break;
                }
        }
    }
    // If no field connects to the main, the last one collected is taken.
    return (last != nullptr ? last : fields[n - 1])->GetHandle();
}

void CHouse::StepHouseLevel(std::uint8_t target, bool visible)
{
    if (!NBuildings::IsHouse(GetType()) || target > 5)
        return;
    const std::uint8_t targetType = std::uint8_t(NBuildings::TYPE_HOUSE + target);
    const std::uint8_t delay = NBuildings::GetHouseLevelDelay();
    // The low byte of the completion time serves houses as a countdown of calls; the upper 24 bits
    // are preserved. With a delay of 3, three calls count down to 0 and the fourth changes the
    // level. Reaching the target restores the full delay.
    const std::uint8_t countdown = std::uint8_t(m_completionTime & 0xff);
    if (GetType() == targetType) {
        m_completionTime = (m_completionTime & ~0xffu) | delay;
    } else if (countdown != 0) {
        m_completionTime = (m_completionTime & ~0xffu) | std::uint8_t(countdown - 1);
    } else {
        m_completionTime = (m_completionTime & ~0xffu) | delay;
        // The type starts at bit 3, so 8 is one level up or down, with owner class and in-use bit
        // untouched.
        m_kind = std::uint8_t(GetType() < targetType ? m_kind + 8 : m_kind - 8);
        if (ITownLayout* view = visible ? GetShownLayout() : nullptr)
            Show(*view);
    }
}

bool CHouse::IsAdjacentTo(const CHouse& other) const
{
    return Adjacent(m_x, m_y, other.m_x, other.m_y);
}

bool CHouse::IsAdjacentToCell(std::uint8_t x, std::uint8_t y) const
{
    return Adjacent(m_x, m_y, x, y);
}

bool CHouse::CanExtend(std::uint8_t type) const
{
    // The same limits as in AttachToGroup: a main with one to three parts.
    return GetType() == type && NBuildings::IsPlantation(type) && GetStage() >= 1 && GetStage() <= 3;
}

bool CHouse::IsField() const
{
    return GetStage() == 0 && NBuildings::IsPlantation(GetType());
}

void CHouse::SetTowerSite(std::uint8_t x, std::uint8_t y, std::uint8_t site)
{
    if (GetType() != NBuildings::TYPE_TOWER || site >= 10)
        return;
    m_x = x;
    m_y = y;
    // A tower's stage holds its site number, 0 to 9.
    SetStage(site);
}

void CHouse::SetTowerSiteIfUnset(std::uint8_t x, std::uint8_t y)
{
    // Coordinates 255, 255 mark a tower not yet placed; one that has a place keeps it.
    if (GetType() == NBuildings::TYPE_TOWER && m_x == 255 && m_y == 255) {
        m_x = x;
        m_y = y;
    }
}

// An in-use byte (0 or 1) and the handle; a house in use adds its owner, completion, place, kind
// and state (one word, the kind's low bit the in-use bit) and the next house of its group.
template <class V>
void CHouse::Fields(V& v)
{
    std::uint8_t inUse = IsInUse() ? 1 : 0;
    v.U8(inUse);
    v.AtMost(inUse, 1, MODULE, 135);
    // Reading starts from an empty record, so a free slot keeps no old values and the unsaved
    // waiting mark is cleared.
    if constexpr (V::IS_READER)
        *this = CHouse();
    v.Handle(m_handle);
    if (inUse == 0)
        return;
    v.Handle(m_owner);
    v.U32(m_completionTime);
    v.U8(m_x);
    v.U8(m_y);
    // Kind is the low byte and state the high one: kind 0xB5 with state 0xC1 is stored as 0xC1B5.
    std::uint16_t kindAndState = std::uint16_t(m_kind | (m_state << 8));
    v.U16(kindAndState);
    if constexpr (V::IS_READER) {
        // The in-use bit is forced on, as the in-use byte has already said the slot is taken.
        m_kind = std::uint8_t((kindAndState & 0xff) | 1);
        m_state = std::uint8_t(kindAndState >> 8);
    }
    v.Handle(m_nextInGroup);
}

void CHouse::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CHouse::MemoryRead(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}

void CHouse::MarkWaiting()
{
    m_waiting = 1;
    // The extra 256 units put the start of construction a day ahead, so progress reads 0. Each
    // call counts anew from the current time.
    if (GetType() == NBuildings::TYPE_TOWER && !IsComplete())
        m_completionTime =
            g_Welt.GetTime() + std::uint32_t(NBuildings::Table().days[NBuildings::TYPE_TOWER]) * 256 + 256;
}

bool CHouse::TestPlot(CHouseMap& map, std::uint8_t mode) const
{
    // The search gets local copies, so the record's own cell stays as it is.
    int x = m_x;
    int y = m_y;
    return map.FindPlot(x, y, (mode & 1) != 0);
}

namespace {
CHouse::ProductionFrameReceiver& FrameReceiver()
{
    // Created on first use, so it can be installed regardless of the order in which static objects
    // are set up. It is empty until then.
    static CHouse::ProductionFrameReceiver receiver;
    return receiver;
}
}  // namespace

void CHouse::ShowProductionFrame(std::uint8_t frame) const
{
    // Calling an empty std::function throws, hence the test for a receiver.
    if (frame < 100 && FrameReceiver() && !IsField())
        FrameReceiver()(*this, frame);
}

void CHouse::SetProductionFrameReceiver(ProductionFrameReceiver receiver)
{
    FrameReceiver() = std::move(receiver);
}

CHouse* ResolveHouse(CGebaeudeHandle house)
{
    // The cast is unchecked: whatever answers for this handle type must deliver CHouse objects.
    return static_cast<CHouse*>(ResolveHandleValue(CGebaeudeHandle::TYPE_ID, house.GetValue()));
}

SBuildingMaterials GetBuildingMaterials(std::uint8_t kind)
{
    const unsigned type = kind >> 3;
    return {NBuildings::Table().wood[type], NBuildings::Table().bricks[type]};
}

void SetBuildingMaterials(std::uint8_t kind, SBuildingMaterials materials)
{
    const unsigned type = kind >> 3;
    // The table holds bytes, so 300 is stored as 255 and a negative amount as 0. The change
    // applies to every building of the type, whatever its owner.
    NBuildings::Table().wood[type] = std::uint8_t(std::clamp(materials.wood, 0, 255));
    NBuildings::Table().bricks[type] = std::uint8_t(std::clamp(materials.bricks, 0, 255));
}

void CHouse::Show(ITownLayout& view)
{
    const unsigned type = GetType();
    const int x = GetX(), y = GetY();
    const int owner = GetOwnerClass();
    const std::uint8_t stage = GetStage();
    if (IsField()) {
        // The field tiles of a plantation, 6 by 6 from the anchor, varied by position.
        const int code = NBuildings::GetFieldCode(type);
        const int variants = NBuildings::GetFieldVariants(type);
        if (code == 0 || variants == 0)
            return;
        ForEachFootprintCell(x, y, 6, 6, [&](int c, int r, int i) {
            // The variant depends on position alone, so redrawing gives the same picture. At x 10,
            // y 20 with 4 variants, cell 0 gets 30 % 4 = 2, cell 1 gets 37 % 4 = 1 and cell 6 gets
            // 75 % 4 = 3.
            view.PlaceObject(c, r, code, (x + y + i * 7 + (i / 6) * 3) % variants, owner);
        });
        return;
    }
    if (type == NBuildings::TYPE_SQUARE)
        return;  // squares are laid with the map
    int code = NBuildings::GetViewCode(type);
    // The stage is the variant unless a case below narrows it. Houses and view codes 41 and 5 get
    // no construction progress.
    int variant = stage;
    bool showsProgress = true;
    if (NBuildings::IsHouse(type)) {
        code = type == 21 ? 68 : code;
        variant = type == 21 ? (stage & 3) : (stage & 1);
        showsProgress = false;
    } else if (code == 41) {
        variant = stage & 3;
        showsProgress = false;
    } else if (code == 5) {
        showsProgress = false;
    } else if (code == 60) {
        variant = stage & 1;
    } else if (code == 33 || code == 59 || code == 61 || code == 39) {
        variant = 0;
    }
    view.PlaceObject(x, y, code, variant, owner);
    if (showsProgress) {
        std::uint32_t done = 100, total = 100;
        // For a complete building this also sets the shown-complete bit, which is why Show is not
        // const.
        GetProgress(done, total);
        view.SetBuildProgressAt(x, y, static_cast<int>(done), static_cast<int>(total), 0);
    }
}

void CHouse::Highlight(const CHouseArray& list, ITownLayout& view) const
{
    view.ClearHighlights();
    const auto mark = [&view](const CHouse& member) {
        if (member.IsField())
            ForEachFootprintCell(member.GetX(), member.GetY(), 6, 6,
                                 [&view](int c, int r, int) { view.HighlightObject(c, r); });
        else
            view.HighlightObject(member.GetX(), member.GetY());
    };
    mark(*this);
    if (!NBuildings::IsPlantation(GetType()))
        return;
    // Starts at 1 because this record is already marked and the walk leaves it out.
    int members = 1;
    WalkRing(list, *this, [&](const CHouse& member) {
        if (members >= 4)
            return false;
        mark(member);
        ++members;
        return true;
    });
}

void CHouse::ShowBusy(ITownLayout& view) const
{
    if (GetType() == NBuildings::TYPE_MARKET || GetType() == NBuildings::TYPE_TAVERN)
        view.DrawLargeTileAnim(GetX(), GetY(), 2);
}
