#include "Simulation/Towns/CGewerbe.h"

#include "Simulation/CGoods.h"
#include "Simulation/Templates/CLoadExeption.h"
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
    const CStadt* town = handle.Resolve();
    if (town == nullptr || town->GetWealth() <= 4)
        return 5 * 256;
    return 5 * 256 * (24 - town->GetWealth()) / 20;
}

CGewerbe::CGewerbe(CStadtHandle town, CGewerbe* next, uint8_t kind) : m_town(town), m_next(next), m_kind(kind) {}

CGewerbe::~CGewerbe()
{
    // Iteratively, so that long lists do not recurse.
    CGewerbe* node = m_next;
    m_next = nullptr;
    while (node != nullptr) {
        CGewerbe* next = node->m_next;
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
    const uint32_t jobs = static_cast<uint32_t>(finished) * Workers();
    m_jobs = static_cast<uint16_t>(jobs > 0xffff ? 0xffff : jobs);
    const int32_t cap = WorkerCap();
    if (m_workers > cap)
        m_workers = static_cast<int16_t>(cap);
}

int32_t CGewerbe::Hire(int32_t n)
{
    const int32_t cap = std::min<int32_t>(WorkerCap(), INT16_MAX);
    if (m_workers >= cap || n <= 0)
        return 0;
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
    if (m_shortage != 0) {
        percent = 0;
        return true;
    }
    if (m_workers < m_jobs) {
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
    rawUnits = static_cast<int32_t>(static_cast<int64_t>(units) * per / FASS);
}

int32_t CGewerbe::GetDailyAmount(uint8_t& rawGood, int32_t& rawUnits, bool planned, bool full,
                                 bool withUnfinished) const
{
    const int32_t output = GetOutput(planned, full, withUnfinished);
    GetRawNeed(output, rawGood, rawUnits);
    return output;
}

void CGewerbe::PurgeList(CGewerbe*& head)
{
    CGewerbe** link = &head;
    while (*link != nullptr) {
        CGewerbe* node = *link;
        if (node->m_kind >= KIND_UNREAD || node->m_jobs + node->m_unfinished == 0) {
            *link = node->m_next;
            node->m_next = nullptr;
            delete node;
        } else {
            link = &node->m_next;
        }
    }
}

void CGewerbe::WriteList(CMemStream& s, const CGewerbe* head)
{
    for (const CGewerbe* node = head; node != nullptr; node = node->m_next) {
        s.WriteHandle(node->m_town);
        s.WriteS16(node->m_workers);
        s.WriteU16(node->m_jobs);
        s.WriteU8(node->m_unfinished);
        s.WriteU8(node->m_kind);
        s.WriteU8(node->m_productivity);
        s.WriteU8(node->m_shortage);
        s.WriteU8(node->m_next != nullptr ? 1 : 0);
    }
}

CGewerbe* CGewerbe::ReadList(CMemStream& s, uint32_t /*version*/, CStadtHandle town)
{
    CGewerbe* head = nullptr;
    CGewerbe** link = &head;
    try {
        for (;;) {
            CGewerbe* node = nullptr;
            try {
                node = new CGewerbe(town, nullptr, KIND_UNREAD);
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(MODULE, 116);
            }
            *link = node;
            link = &node->m_next;
            CStadtHandle read;
            s.ReadHandle(read);
            if (!(read == town))
                throw CLoadExeption(MODULE, 86);
            node->m_workers = s.ReadS16();
            node->m_jobs = s.ReadU16();
            node->m_unfinished = s.ReadU8();
            node->m_kind = s.ReadU8();
            node->m_productivity = s.ReadU8();
            node->m_shortage = s.ReadU8();
            const uint8_t more = s.ReadU8();
            if (more == 0)
                break;
            if (more != 1)
                throw CLoadExeption(MODULE, 123);
        }
    } catch (...) {
        delete head;
        throw;
    }
    return head;
}
