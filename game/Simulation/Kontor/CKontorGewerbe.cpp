/*
 * Staffs and runs an office's workshops as a linked list of per-kind nodes. Init empties the list
 * and ties it to a town, Rebuild fits the nodes to the building counts, and Hire, Dismiss and
 * MoveWorkersTo then shift workers between nodes, other offices and the town. ProduceDaily walks
 * the same nodes to make goods and, for offices not the player's, to steer productivity by the
 * town's stock. Hire shares out people from the cached m_freeJobs, so a method that changes staff
 * or productivity must bring the totals up to date before it ends.
 */
#include "Simulation/Kontor/CKontorGewerbe.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Events/CEventConstruction.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include <algorithm>
#include <new>

namespace {
// Jobs usable at the node's productivity, rounded down: 30 jobs at 95 % give 28. Lowering
// productivity therefore closes jobs without touching the workshop count.
std::int32_t WorkerCap(const CGewerbe& node)
{
    return std::int32_t(node.GetJobs()) * node.GetProductivity() / 100;
}

// At least 1, because ProduceDaily divides by the result.
std::int32_t WorkersPerWorkshop(std::uint8_t kind)
{
    return kind < NProduction::kWorkshopGoods
               ? std::max<std::int32_t>(NProduction::Tables().workersPerWorkshop[kind], 1)
               : 1;
}

std::uint16_t Clamp16(std::int64_t v)
{
    return std::uint16_t(std::clamp<std::int64_t>(v, 0, 0xffff));
}
}  // namespace

CKontorGewerbe::~CKontorGewerbe()
{
    FreeNodes();
}

void CKontorGewerbe::FreeNodes()
{
    delete m_first;
    // Cleared so that a later call, such as the destructor's after MoveWorkersTo, deletes nothing.
    m_first = nullptr;
}

void CKontorGewerbe::Init(CStadtHandle town, bool player)
{
    FreeNodes();
    m_town = town;
    m_player = player ? 1 : 0;
    m_freeJobs = 0;
    m_workers = 0;
}

void CKontorGewerbe::Recount()
{
    std::int64_t freeJobs = 0;
    std::int64_t workers = 0;
    for (const CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        // Negative for a node whose productivity fell below its staffing: 30 jobs at 50 % with 20
        // workers count as -5 and offset free jobs elsewhere. Only the sum is held to 0..65535.
        freeJobs += WorkerCap(*node) - node->GetWorkers();
        workers += node->GetWorkers();
    }
    m_freeJobs = Clamp16(freeJobs);
    m_workers = Clamp16(workers);
}

void CKontorGewerbe::ReturnToTown(std::int32_t people) const
{
    if (people <= 0)
        return;
    if (CStadt* town = m_town.Resolve()) {
        while (people > 0) {
            // The part is passed as a 16-bit amount, so large numbers go in steps: 70000 becomes
            // 32767, 32767 and 4466. The balance check runs once, after the last step.
            const std::int16_t part = std::int16_t(std::min(people, 32767));
            town->AlterGoodsAmount(GOOD_SETTLERS, part);
            people -= part;
        }
        town->CheckSettlerBalance();
    }
}

void CKontorGewerbe::Rebuild(const std::uint8_t (&finishedIn)[KINDS], const std::uint8_t (&unfinishedIn)[KINDS])
{
    // Working copies: a count is zeroed once an existing node has taken it, so what remains below
    // are the kinds that still need a node.
    std::uint8_t finished[KINDS];
    std::uint8_t unfinished[KINDS];
    std::copy(std::begin(finishedIn), std::end(finishedIn), finished);
    std::copy(std::begin(unfinishedIn), std::end(unfinishedIn), unfinished);
    std::int32_t dismissed = 0;
    for (CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        const std::uint8_t kind = node->GetKind();
        if (kind >= KINDS)
            continue;
        const std::int32_t before = node->GetWorkers();
        node->Update(finished[kind], unfinished[kind]);
        finished[kind] = 0;
        unfinished[kind] = 0;
        dismissed += before - node->GetWorkers();
    }
    CGewerbe::PurgeList(m_first);
    for (std::uint8_t kind = 0; kind < KINDS; ++kind) {
        if (finished[kind] + unfinished[kind] == 0)
            continue;
        CGewerbe* node = new CGewerbe(m_town, m_first, kind);
        m_first = node;
        node->Update(finished[kind], unfinished[kind]);
        // New nodes get the workers set free above first; only those left after the last kind
        // return to the town.
        if (dismissed > 0)
            dismissed -= node->Hire(dismissed);
    }
    Recount();
    ReturnToTown(dismissed);
}

void CKontorGewerbe::Hire(std::int32_t& people, std::int32_t share, std::int32_t total)
{
    const std::int32_t free = m_freeJobs;
    if (free == 0 || total <= 0 || share <= 0 || people <= 0)
        return;
    // The office's part is rounded up but never above its free jobs. With 10 free jobs and a share
    // of 1 in 3 it is offered 4 people.
    std::int32_t offered = std::int32_t(std::min<std::int64_t>((std::int64_t(free) * share + total - 1) / total, free));
    const std::int64_t ratio = (std::int64_t(offered) << 16) / free;
    for (CGewerbe* node = m_first; node != nullptr && offered > 0 && people > 0; node = node->GetNext()) {
        const std::int32_t nodeFree = std::max(WorkerCap(*node) - node->GetWorkers(), 0);
        // Each node gets its proportion plus one, so that rounding down leaves nobody over. Of 4
        // offered for 10 free jobs, a node with 6 free asks for 2 + 1 = 3 and the next, with 4
        // free, for the last 1. The minimum keeps the extra one within the offer.
        const std::int32_t wanted =
            std::int32_t(std::min<std::int64_t>({((ratio * nodeFree) >> 16) + 1, offered, people}));
        const std::int32_t taken = node->Hire(wanted);
        offered -= taken;
        people -= taken;
    }
    Recount();
}

std::uint8_t CKontorGewerbe::Dismiss(std::int32_t fraction, std::int32_t& count)
{
    std::uint8_t fellBelow = 0;
    // Starting just below one whole worker rounds the total up, and the remainder carries from
    // node to node. At a fraction of 1/8, nodes of 4 and 12 workers lose one each, 2 of 16,
    // instead of being rounded separately.
    std::int64_t accumulator = 0xffff;
    std::int32_t removed = 0;
    for (CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        // Measured against all jobs, not the productivity cap. With 20 jobs, going from 18 to 17
        // workers reports a fall; a node already under 90 % does not report again.
        const bool wasFilled = std::int32_t(node->GetWorkers()) * 10 >= std::int32_t(node->GetJobs()) * 9;
        accumulator += std::int64_t(fraction) * node->GetWorkers();
        while (accumulator > 0xffff && count > 0) {
            const std::int32_t give = std::int32_t(std::min<std::int64_t>(count, accumulator >> 16));
            const std::int32_t gone = node->Dismiss(give);
            count -= gone;
            removed += gone;
            // Reduced by what was asked, not by what the node gave up, so the loop ends even when
            // a node releases fewer.
            accumulator -= std::int64_t(give) << 16;
        }
        if (wasFilled && std::int32_t(node->GetWorkers()) * 10 < std::int32_t(node->GetJobs()) * 9)
            fellBelow = 1;
    }
    Recount();
    ReturnToTown(removed);
    return fellBelow;
}

void CKontorGewerbe::MoveWorkersTo(CKontorGewerbe& other)
{
    std::int32_t left = 0;
    for (CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        std::int32_t workers = node->GetWorkers();
        for (CGewerbe* target = other.m_first; target != nullptr && workers > 0; target = target->GetNext()) {
            if (target->GetKind() == node->GetKind())
                workers -= target->Hire(workers);
        }
        // Workers the other office has no jobs for go back to the town instead of vanishing.
        left += workers;
        node->Dismiss(node->GetWorkers());
    }
    FreeNodes();
    m_freeJobs = 0;
    m_workers = 0;
    other.Recount();
    // Uses this list's town, which stays set although the nodes are gone.
    ReturnToTown(left);
}

bool CKontorGewerbe::GetLevels(std::uint8_t (&levels)[KINDS]) const
{
    // Kinds without a node stay at 100, so they never count as below full level.
    std::fill(std::begin(levels), std::end(levels), std::uint8_t(100));
    bool below = false;
    for (const CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        if (node->GetKind() >= KINDS)
            continue;
        std::int32_t percent = 100;
        node->GetLevel(percent);
        levels[node->GetKind()] = std::uint8_t(std::clamp(percent, 0, 100));
        below = below || percent < 100;
    }
    return below;
}

std::int32_t CKontorGewerbe::ProduceDaily(CKontor& office)
{
    std::int32_t manned = 0;
    CStadt* town = m_town.Resolve();
    for (CGewerbe* node = m_first; node != nullptr; node = node->GetNext()) {
        if (node->GetWorkers() <= 0)
            continue;
        const std::uint8_t kind = node->GetKind();
        const std::int32_t perWorkshop = WorkersPerWorkshop(kind);
        // A partly staffed workshop counts as manned: 25 workers at 10 per workshop make 3. This
        // comes before the strike check, so struck workshops are counted too.
        manned += (node->GetWorkers() + perWorkshop - 1) / perWorkshop;
        if (town == nullptr || (town->GetFlags() & TOWN_STRIKE) != 0 || kind >= KINDS)
            continue;
        if (m_player != 0) {
            node->Produce(office);
            continue;
        }
        const std::int32_t stock = town->GetGoods().GetBarrels(kind);
        // Above this limit the node makes nothing today; only its productivity changes, by one
        // point down at most unless it is reset to 100.
        if (stock > town->GetLimitBarrels(kind, 3)) {
            if (GetPlayerHandle().Resolve() == nullptr) {
                node->SetProductivity(100);
            } else if (node->GetProductivity() < 100 && node->GetJobs() >= perWorkshop + node->GetWorkers()) {
                // A whole workshop stands idle in a well-supplied town: the razing event tears
                // one down kind + 9 ticks from now.
                node->SetProductivity(100);
                CreateConstructionEvent(office.GetHandle(), kind, 1);
            } else if (node->GetProductivity() > 5) {
                node->SetProductivity(std::uint8_t(node->GetProductivity() - 1));
            }
            continue;
        }
        node->Produce(office);
        // Kinds 2 and 3 hold back 60 barrels: with 75 in store 15 are offered to the town, with 60
        // or fewer none.
        const std::int32_t keep = (kind == 2 || kind == 3) ? 60 : 0;
        const std::int32_t held = office.GetGoods().GetBarrels(kind);
        std::int32_t sold = 0;
        if (held > keep)
            sold = held - office.SellGoodsToTown(kind, std::int16_t(std::min(held - keep, 32767)), false);
        if (node->GetProductivity() < 100 && town->GetLimitBarrels(kind, 2) > sold)
            node->SetProductivity(std::uint8_t(node->GetProductivity() + 1));
    }
    // Productivity changes above move the job caps, so the totals must be renewed before the town
    // is told the free jobs.
    Recount();
    if (town != nullptr)
        town->AddOpenJobs(m_freeJobs);
    return manned;
}

// The town, a presence byte (0 or 1) and the enterprises when there are any, then the free jobs,
// the workers and the player flag.
template <class V>
void CKontorGewerbe::Fields(V& v)
{
    v.Handle(m_town);
    std::uint8_t present = m_first != nullptr ? 1 : 0;
    v.U8(present);
    v.AtMost(present, 1, MODULE, 61);
    // Only a reader drops the old nodes, and it must do so before ListFields fills m_first; a
    // writer still needs them.
    if constexpr (V::IS_READER)
        FreeNodes();
    if (present == 1)
        CGewerbe::ListFields(v, m_first, m_town);
    v.U16(m_freeJobs);
    v.U16(m_workers);
    v.U8(m_player);
}

template void CKontorGewerbe::Fields(CFieldWriter&);
template void CKontorGewerbe::Fields(CFieldReader&);

void CKontorGewerbe::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CKontorGewerbe::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}
