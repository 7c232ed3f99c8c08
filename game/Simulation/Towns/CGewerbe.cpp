/*
 * Runs the enterprises of an office, a linked list with one node per kind of good made, where each
 * node owns the one after it. Update sets the jobs from the number of workshops, Hire and Dismiss
 * move the workers, and Produce turns one day's work into goods, using up raw material and booking
 * the cost in the office. The worker cap binds the parts together: Update, Hire and
 * SetProductivity keep the workers within it. GetOutput and GetRawNeed give forecasts and change
 * nothing.
 */
#include "Simulation/Towns/CGewerbe.h"

#include "Simulation/CGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include <new>

namespace {
const NProduction::SProductionTables& T()
{
    return NProduction::Tables();
}
}  // namespace

int32_t GetDayFactor(CStadtHandle handle)
{
    return GetDayFactor(handle.Resolve());
}

// Daily pay per worker in 1/256 units. Up to wealth 4, or without a town, it is 1280, which is
// 5.0; above that each level takes off a twentieth, so wealth 8 gives 1280 * 16 / 20 = 1024, or
// 4.0.
int32_t GetDayFactor(const CStadt* town)
{
    if (town == nullptr || town->GetWealth() <= 4)
        return 5 * 256;
    return 5 * 256 * (24 - town->GetWealth()) / 20;
}

CGewerbe::CGewerbe(CStadtHandle town, CGewerbe* next, uint8_t kind) : m_town(town), m_next(next), m_kind(kind)
{
}

CGewerbe::~CGewerbe()
{
    // Iteratively, so that long lists do not recurse.
    CGewerbe* node = m_next;
    m_next = nullptr;
    while (node != nullptr) {
        CGewerbe* next = node->m_next;
        // Cut before the delete, so the node's own destructor finds no list and does not free the
        // rest a second time.
        node->m_next = nullptr;
        delete node;
        node = next;
    }
}

uint8_t CGewerbe::Workers() const
{
    return m_kind < NProduction::kWorkshopGoods ? T().workersPerWorkshop[m_kind] : 0;
}

void CGewerbe::Update(uint16_t finished, uint8_t unfinished)
{
    m_unfinished = unfinished;
    // Computed in 32 bits and then capped, as the product can exceed the 16 bits of m_jobs.
    const uint32_t jobs = static_cast<uint32_t>(finished) * Workers();
    m_jobs = static_cast<uint16_t>(jobs > 0xffff ? 0xffff : jobs);
    const int32_t cap = WorkerCap();
    if (m_workers > cap)
        m_workers = static_cast<int16_t>(cap);
}

int32_t CGewerbe::Hire(int32_t n)
{
    // The cap is also held to what the 16-bit m_workers can store.
    const int32_t cap = std::min<int32_t>(WorkerCap(), INT16_MAX);
    if (m_workers >= cap || n <= 0)
        return 0;
    // Takes only as many as fit and returns that number: with a cap of 50, 45 workers and n = 10,
    // five are hired and 5 is returned. The caller must go by the result, not by n.
    if (cap - m_workers < n) {
        const int32_t taken = cap - m_workers;
        m_workers = static_cast<int16_t>(cap);
        return taken;
    }
    m_workers = static_cast<int16_t>(m_workers + n);
    return n;
}

int32_t CGewerbe::Dismiss(int32_t n)
{
    // n must be 0 or more, as a negative one would add workers. Asking for more than there are
    // dismisses all: 8 workers and n = 10 return 8.
    if (n < m_workers) {
        m_workers = static_cast<int16_t>(m_workers - n);
        return n;
    }
    const int32_t all = m_workers;
    m_workers = 0;
    return all;
}

bool CGewerbe::GetLevel(int32_t& percent) const
{
    // A shortage comes before the worker count, so the level is 0 even when fully staffed. The
    // return value is true when the enterprise runs below its full level.
    if (m_shortage != 0) {
        percent = 0;
        return true;
    }
    if (m_workers < m_jobs) {
        // 30 workers on 40 jobs give 75. The test above ensures that m_jobs is not 0 here.
        percent = static_cast<int32_t>(m_workers) * 100 / m_jobs;
        return true;
    }
    percent = 100;
    return false;
}

void CGewerbe::SetProductivity(uint8_t p)
{
    if (p == m_productivity)
        return;
    if (p > 100)
        p = 100;
    m_productivity = p;
    const int32_t cap = WorkerCap();
    if (m_workers > cap) {
        // A lower productivity can lower the cap. The workers above it are handed to the town as
        // good 19 before m_workers is cut; without a town they are only cut.
        const int32_t excess = m_workers - cap;
        if (CStadt* town = m_town.Resolve()) {
            town->AlterGoodsAmount(19, static_cast<int16_t>(excess));
            town->CheckSettlerBalance();
        }
        m_workers = static_cast<int16_t>(cap);
    }
}

int32_t CGewerbe::GetOutput(bool planned, bool full, bool withUnfinished) const
{
    if (m_kind >= NProduction::kWorkshopGoods)
        return 0;
    const int64_t perWorker = T().outputPerWorker[m_kind];
    int64_t output;
    if (planned) {
        // The planned output counts jobs, not the workers present. With 40 jobs and 2 unfinished
        // workshops of 10 workers it is based on 60, and productivity then scales it unless full
        // is set.
        int64_t capacity = m_jobs;
        if (withUnfinished)
            capacity += static_cast<int64_t>(m_unfinished) * Workers();
        output = capacity * perWorker;
        if (!full)
            output = output * m_productivity / 100;
    } else {
        output = full ? m_workers * perWorker : WorkerCap() * perWorker;
    }
    return static_cast<int32_t>(output > INT32_MAX ? INT32_MAX : output);
}

void CGewerbe::GetRawNeed(int32_t units, uint8_t& rawGood, int32_t& rawUnits) const
{
    rawGood = m_kind < NProduction::kWorkshopGoods ? T().rawGood[m_kind] : NProduction::kNoGood;
    const int64_t per = m_kind < NProduction::kWorkshopGoods ? T().rawPerOutput[m_kind] : 0;
    // rawPerOutput is the raw material for FASS units of output. If it is half of FASS, 1000 units
    // need 500. The product is taken in 64 bits and fractions are dropped.
    rawUnits = static_cast<int32_t>(static_cast<int64_t>(units) * per / FASS);
}

int32_t CGewerbe::GetDailyAmount(uint8_t& rawGood, int32_t& rawUnits, bool planned, bool full,
                                 bool withUnfinished) const
{
    const int32_t output = GetOutput(planned, full, withUnfinished);
    GetRawNeed(output, rawGood, rawUnits);
    return output;
}

void CGewerbe::Produce(CKontor& office)
{
    if (m_kind >= NProduction::kWorkshopGoods)
        return;
    // Set anew each day, so a shortage of the day before ends here unless the raw material runs
    // short again below.
    m_shortage = m_workers == 0 ? 1 : 0;
    int64_t p = static_cast<int64_t>(m_workers) * T().outputPerWorker[m_kind];
    CStadt* town = m_town.Resolve();
    // Taken from the workers before any loss is applied, so a strike or lost crops stop the goods
    // but not the wages: 10 workers at factor 1280 cost 50.
    const int64_t wages = static_cast<int64_t>(GetDayFactor(town)) * m_workers / 256;
    if (town != nullptr) {
        const uint32_t flags = town->GetFlags();
        // These are the kinds grown on fields; the others are spared by storms and crop losses.
        const bool field = m_kind <= 1 || (m_kind >= 4 && m_kind <= 7) || m_kind >= 12;
        if ((flags & TOWN_STRIKE) != 0)
            p = 0;
        else if (field && (flags & TOWN_CROPS_LOST) != 0)
            p = 0;
        else if (field && town->GetStormDays() != 0)
            p /= 2;  // halved while the storm's days last (once per day, not without end)
    }
    // The cost in 32.32.
    int64_t cost = 0;
    const uint8_t raw = T().rawGood[m_kind];
    if (raw < GOODS_COUNT) {
        const int64_t per = T().rawPerOutput[m_kind];
        const int64_t need = p * per / FASS;
        // Both daily figures get the full need, before a lack of stock reduces the production.
        office.GetGoods().AlterDailyRawMaterials(raw, static_cast<int32_t>(need));
        if (town != nullptr)
            town->GetGoods().AlterDailyRawMaterials(raw, static_cast<int32_t>(need));
        const int64_t held = office.GetGoods().GetUnits(raw);
        int64_t used = need;
        if (held < need) {
            // Production falls to what the stock allows: with 50 units held of 200 needed, about a
            // quarter is made and the whole stock is used.
            p = per > 0 ? held * FASS / per : 0;
            office.SetShortage();
            m_shortage = 1;
            used = held;
        }
        office.RemoveUnits(raw, static_cast<int32_t>(used));
        cost = (static_cast<int64_t>(office.GetRoundedGoodsValue(raw)) * used << 32) / FASS;
    }
    cost += wages << 32;
    // The fixed cost is 50 per finished workshop, since m_jobs is workshops times workers: 30 jobs
    // at 10 workers each add 150. It is due even when nothing is produced.
    cost += (static_cast<int64_t>(50) * m_jobs << 32) / (Workers() > 0 ? Workers() : 1);
    const int32_t units = static_cast<int32_t>(p > INT32_MAX ? INT32_MAX : p);
    office.AddUnits(m_kind, units, static_cast<int32_t>(cost >> 32));
    // Without output there is no cost per barrel; the test also avoids a division by zero, and no
    // new production cost is set.
    if (units > 0) {
        // 128 bits are used because a 32.32 cost multiplied by FASS can exceed 64. The result is
        // held to 0-65535 for its 16-bit parameter.
        const __int128 perBarrel = (static_cast<__int128>(cost) * FASS / units) >> 32;
        office.SetProductionCost(m_kind,
                                 static_cast<uint16_t>(perBarrel > 0xffff ? 0xffff : (perBarrel < 0 ? 0 : perBarrel)));
    }
    office.GetGoods().SetDailyProduction(m_kind, units);
    if (town != nullptr)
        town->GetGoods().AlterDailyProduction(m_kind, units);
}

void CGewerbe::PurgeList(CGewerbe*& head)
{
    // link points at the pointer that leads to the current node, so removing the head needs no
    // special case.
    CGewerbe** link = &head;
    while (*link != nullptr) {
        CGewerbe* node = *link;
        if (node->m_kind >= KIND_UNREAD || node->m_jobs + node->m_unfinished == 0) {
            *link = node->m_next;
            // Without this the destructor would delete all the nodes after this one, which are
            // still in the list.
            node->m_next = nullptr;
            delete node;
        } else {
            link = &node->m_next;
        }
    }
}

// Each enterprise: its town (the office's), workers, jobs, the unfinished workshops, the kind,
// productivity and shortage, then 1 when another follows, 0 after the last. The reader makes each
// node before it reads it, so the list owns every node read.
template <class V>
void CGewerbe::ListFields(V& v, CGewerbe*& head, CStadtHandle town)
{
    // The writer needs at least one node, as the first is used without a test. The reader must get
    // an empty list, as it overwrites head without freeing it.
    CGewerbe** link = &head;
    try {
        for (;;) {
            if constexpr (V::IS_READER) {
                try {
                    *link = new CGewerbe(town, nullptr, KIND_UNREAD);
                } catch (const std::bad_alloc&) {
                    throw CLoadExeption(MODULE, 116);
                }
            }
            CGewerbe& node = **link;
            v.Handle(node.m_town);
            v.Check(node.m_town == town, MODULE, 86);
            v.S16(node.m_workers);
            v.U16(node.m_jobs);
            v.U8(node.m_unfinished);
            v.U8(node.m_kind);
            v.U8(node.m_productivity);
            v.U8(node.m_shortage);
            std::uint8_t more = node.m_next != nullptr ? 1 : 0;
            // Writing stores whether a node follows. Reading replaces the value, as a new node has
            // no successor yet, and anything but 0 or 1 is refused.
            v.U8(more);
            if (more == 0)
                break;
            v.Check(more == 1, MODULE, 123);
            link = &node.m_next;
        }
    } catch (...) {
        if constexpr (V::IS_READER) {
            // A failed read frees every node made so far and leaves the list empty. The writer
            // does not touch the list, which is still in use.
            delete head;
            head = nullptr;
        }
        throw;
    }
}

template void CGewerbe::ListFields(CFieldWriter&, CGewerbe*&, CStadtHandle);
template void CGewerbe::ListFields(CFieldReader&, CGewerbe*&, CStadtHandle);
