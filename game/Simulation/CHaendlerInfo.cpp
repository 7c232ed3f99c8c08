#include "Simulation/CHaendlerInfo.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"

namespace {
constexpr int32_t kWeekGainLimit = 10 * 65536;
constexpr int32_t kWeekReserveLimit = 25 * 65536;

int32_t Limit(int32_t v, int32_t limit)
{
    return v > limit ? limit : (v < 0 ? 0 : v);
}
}  // namespace

CHaendlerInfo::~CHaendlerInfo()
{
    captives.Destroy();
}

void CHaendlerInfo::Reset()
{
    for (unsigned g = 0; g < kGoods; ++g) {
        const uint32_t base = g < 19 ? CTradePrice::GetBasePrice(static_cast<uint8_t>(g)) : 0;
        goodsMarks[g][1] = static_cast<uint16_t>(base * 12 / 10);
        goodsMarks[g][0] = static_cast<uint16_t>(base * 11 / 10);
        secondGoodsMarks[g][0] = secondGoodsMarks[g][1] = 0;
    }
    for (auto& s : sailorsPerTown)
        s = 0xffff;
    for (auto& c : convoyGroups)
        c = CConvoyHandle();
}

void CHaendlerInfo::SetWeekGain(unsigned nation, int32_t value)
{
    if (nation < 4)
        weekGain[nation] = Limit(value, kWeekGainLimit);
}

void CHaendlerInfo::SetWeekReserve(unsigned nation, int32_t value)
{
    if (nation < 4)
        weekReserve[nation] = Limit(value, kWeekReserveLimit);
}

uint16_t CHaendlerInfo::GetTownCounter(CStadtHandle town) const
{
    const unsigned slot = town.GetSlotIndex();
    return slot < kTowns ? sailorsPerTown[slot] : 0;
}

void CHaendlerInfo::SetTownCounter(CStadtHandle town, uint16_t value)
{
    const unsigned slot = town.GetSlotIndex();
    if (slot < kTowns)
        sailorsPerTown[slot] = value;
}

void CHaendlerInfo::AddAnnexCounter(unsigned nation, uint8_t n)
{
    if (nation < 4)
        annexCounters[nation] = static_cast<uint16_t>(annexCounters[nation] + n);
}

void CHaendlerInfo::LowerAnnexCounter(unsigned nation, uint8_t n)
{
    if (nation < 4)
        annexCounters[nation] = static_cast<uint16_t>(n > annexCounters[nation] ? 0 : annexCounters[nation] - n);
}

void CHaendlerInfo::RaiseNationCounter(unsigned nation)
{
    if (nation < 4)
        ++townsAnnexed[nation];
}

CConvoyHandle CHaendlerInfo::GetConvoyGroup(unsigned index) const
{
    return index < kConvoyGroups ? convoyGroups[index] : CConvoyHandle();
}

void CHaendlerInfo::SetConvoyGroup(unsigned index, CConvoyHandle convoy)
{
    if (index < kConvoyGroups)
        convoyGroups[index] = convoy;
}

void CHaendlerInfo::MoveFrom(CHaendlerInfo& o)
{
    CHandleList moved(CCaptainHandle::TYPE_ID);
    MoveHandleList(moved, o.captives);
    captives.RemoveAll();
    MoveHandleList(captives, moved);
    moved.Destroy();
    reserved = o.reserved;
    wealthCopy = o.wealthCopy;
    statisticsTime = o.statisticsTime;
    tenants = o.tenants;
    workers = o.workers;
    sailors = o.sailors;
    guns = o.guns;
    warehouses = o.warehouses;
    cargoCapacity = o.cargoCapacity;
    houses = o.houses;
    workshops = o.workshops;
    ships = o.ships;
    convoys = o.convoys;
    offices = o.offices;
    smallestShipType = o.smallestShipType;
    largestShipType = o.largestShipType;
    reserved2 = o.reserved2;
    townAttacks = o.townAttacks;
    missionsDone = o.missionsDone;
    missionsAccepted = o.missionsAccepted;
    reservedFlag = o.reservedFlag;
    wife = o.wife;
    artifacts = o.artifacts;
    std::copy(std::begin(o.weekGain), std::end(o.weekGain), weekGain);
    std::copy(std::begin(o.weekReserve), std::end(o.weekReserve), weekReserve);
    std::copy(&o.goodsMarks[0][0], &o.goodsMarks[0][0] + kGoods * 2, &goodsMarks[0][0]);
    std::copy(&o.secondGoodsMarks[0][0], &o.secondGoodsMarks[0][0] + kGoods * 2, &secondGoodsMarks[0][0]);
    std::copy(std::begin(o.sailorsPerTown), std::end(o.sailorsPerTown), sailorsPerTown);
    statisticsWealth = o.statisticsWealth;
    std::copy(std::begin(o.annexCounters), std::end(o.annexCounters), annexCounters);
    std::copy(std::begin(o.townsAnnexed), std::end(o.townsAnnexed), townsAnnexed);
    std::copy(std::begin(o.convoyGroups), std::end(o.convoyGroups), convoyGroups);
}

void CHaendlerInfo::MemoryWrite(CMemStream& s) const
{
    s.WriteArray<std::int32_t>(weekGain);
    s.WriteArray<std::int32_t>(weekReserve);
    s.WriteArray<std::uint16_t>(sailorsPerTown);
    for (const auto& m : goodsMarks) {
        s.WriteU16(m[0]);
        s.WriteU16(m[1]);
    }
    for (const auto& m : secondGoodsMarks) {
        s.WriteU16(m[0]);
        s.WriteU16(m[1]);
    }
    s.WriteS32(reserved);
    s.WriteS32(wealthCopy);
    s.WriteU32(statisticsTime);
    s.WriteU16(warehouses);
    s.WriteS32(sailors);
    s.WriteS32(guns);
    s.WriteU16(cargoCapacity);
    s.WriteU16(houses);
    s.WriteS32(tenants);
    s.WriteU16(workshops);
    s.WriteS32(workers);
    s.WriteU16(ships);
    s.WriteU8(convoys);
    s.WriteU8(offices);
    s.WriteU8(smallestShipType);
    s.WriteU8(largestShipType);
    s.WriteU8(reservedFlag ? 127 : 0);
    s.WriteU16(reserved2);
    s.WriteU16(townAttacks);
    s.WriteU16(missionsDone);
    s.WriteU16(missionsAccepted);
    s.WriteHandle(wife);
    s.WriteU32(artifacts);
    s.WriteArray<std::uint16_t>(townsAnnexed);
    captives.MemoryWrite(s);
    s.WriteS32(statisticsWealth);
    for (const auto& c : convoyGroups)
        s.WriteHandle(c);
    s.WriteArray<std::uint16_t>(annexCounters);
}

void CHaendlerInfo::MemoryRead(CMemStream& s, uint32_t version)
{
    s.ReadArray<std::int32_t>(weekGain);
    s.ReadArray<std::int32_t>(weekReserve);
    for (auto& v : sailorsPerTown)
        v = 0xffff;
    if (version >= 1087) {
        s.ReadArray<std::uint16_t>(sailorsPerTown);
    } else if (version >= 1071) {
        for (unsigned t = 0; t < 64; ++t)
            sailorsPerTown[t] = s.ReadU16();
    } else {
        for (unsigned t = 0; t < 64; ++t)
            sailorsPerTown[t] = s.ReadU8();
    }
    for (auto& m : goodsMarks) {
        m[0] = s.ReadU16();
        m[1] = s.ReadU16();
    }
    for (auto& m : secondGoodsMarks) {
        m[0] = version >= 1071 ? s.ReadU16() : 0;
        m[1] = version >= 1071 ? s.ReadU16() : 0;
    }
    reserved = s.ReadS32();
    wealthCopy = s.ReadS32();
    statisticsTime = s.ReadU32();
    warehouses = s.ReadU16();
    sailors = s.ReadS32();
    guns = s.ReadS32();
    cargoCapacity = s.ReadU16();
    houses = s.ReadU16();
    tenants = s.ReadS32();
    workshops = s.ReadU16();
    workers = s.ReadS32();
    ships = s.ReadU16();
    convoys = s.ReadU8();
    offices = s.ReadU8();
    smallestShipType = s.ReadU8();
    largestShipType = s.ReadU8();
    reservedFlag = s.ReadU8() != 0;
    reserved2 = s.ReadU16();
    townAttacks = s.ReadU16();
    missionsDone = s.ReadU16();
    missionsAccepted = s.ReadU16();
    wife = CNPCHandle();
    s.ReadHandle(wife);
    artifacts = s.ReadU32();
    s.ReadArray<std::uint16_t>(townsAnnexed);
    captives.MemoryRead(s, version);
    statisticsWealth = s.ReadS32();
    for (auto& c : convoyGroups) {
        c = CConvoyHandle();
        if (version >= 1065)
            s.ReadHandle(c);
    }
    for (uint16_t& v : annexCounters)
        v = version >= 1086 ? s.ReadU16() : 0;
}
