/*
 * Keeps the range rules of the player's record and moves it to and from a save stream. Setters and
 * counters check their index first, so a nation, town slot or convoy group out of range changes
 * nothing and reads as 0 or an empty handle. MemoryWrite and MemoryRead both walk Fields, so its
 * statement order is the stream layout for both directions. A new field needs a line in Fields to
 * be saved and one in MoveFrom to survive a takeover.
 */
#include "Simulation/CHaendlerInfo.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Templates/SaveFields.h"

namespace {
constexpr int32_t kWeekGainLimit = 10 * 65536;
constexpr int32_t kWeekReserveLimit = 25 * 65536;

// Clamps v to 0 through limit: for the weekly gain, 700000 becomes 655360 and -5 becomes 0.
int32_t Limit(int32_t v, int32_t limit)
{
    return v > limit ? limit : (v < 0 ? 0 : v);
}
}  // namespace

CHaendlerInfo::~CHaendlerInfo()
{
    captives.Destroy();
}

// Touches only the marks, the town counters and the convoy groups; statistics, captives, weekly
// figures and annexation counters keep their values.
void CHaendlerInfo::Reset()
{
    for (unsigned g = 0; g < kGoods; ++g) {
        // The price is looked up for goods 0 to 18 only; good 19 takes base 0, so both its marks
        // become 0.
        const uint32_t base = g < 19 ? CTradePrice::GetBasePrice(static_cast<uint8_t>(g)) : 0;
        // Multiplying before the integer division keeps the tenths: base 105 gives 1260 / 10 = 126
        // here and 1155 / 10 = 115 below.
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
    // The subtraction runs only when n fits, so the counter stops at 0 instead of wrapping: 3
    // lowered by 5 gives 0, 5 lowered by 3 gives 2.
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
    // The incoming captives wait in a local list while this record's own are removed, so the
    // removal cannot touch them. The plain values further down are copied, and o keeps its own.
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

// The record. Older saves hold less: the sailors per town were 64 bytes before version 1071 and
// 64 words before 1087 (the other towns read as 0xffff), the second goods marks came with 1071,
// the convoy groups with 1065 and the annexation counters with 1086.
template <class V>
void CHaendlerInfo::Fields(V& v)
{
    const std::uint32_t version = v.GetVersion();
    v.S32(weekGain);
    v.S32(weekReserve);
    if (version >= 1087) {
        v.U16(sailorsPerTown);
    } else {
        // The whole array gets the mark first because the loop below fills only slots 0 to 63;
        // without it slots 64 to 75 would keep what the record held before.
        for (auto& n : sailorsPerTown)
            n = 0xffff;
        for (unsigned t = 0; t < 64; ++t) {
            if (version >= 1071)
                v.U16(sailorsPerTown[t]);
            else
                v.U8(sailorsPerTown[t]);
        }
    }
    v.U16(goodsMarks);
    if (version >= 1071) {
        v.U16(secondGoodsMarks);
    } else {
        for (auto& m : secondGoodsMarks)
            m[0] = m[1] = 0;
    }
    v.S32(reserved);
    v.S32(wealthCopy);
    v.U32(statisticsTime);
    v.U16(warehouses);
    v.S32(sailors);
    v.S32(guns);
    v.U16(cargoCapacity);
    v.U16(houses);
    v.S32(tenants);
    v.U16(workshops);
    v.S32(workers);
    v.U16(ships);
    v.U8(convoys);
    v.U8(offices);
    v.U8(smallestShipType);
    v.U8(largestShipType);
    // The bool travels as one byte, written as 127 or 0, and a nonzero byte reads back as true.
    // Only the reader assigns the field.
    std::uint8_t flag = reservedFlag ? 127 : 0;
    v.U8(flag);
    if constexpr (V::IS_READER)
        reservedFlag = flag != 0;
    v.U16(reserved2);
    v.U16(townAttacks);
    v.U16(missionsDone);
    v.U16(missionsAccepted);
    v.Handle(wife);
    v.U32(artifacts);
    v.U16(townsAnnexed);
    v.Block(captives);
    v.S32(statisticsWealth);
    v.Since(1065).Handle(convoyGroups);
    if (version >= 1086) {
        v.U16(annexCounters);
    } else {
        for (auto& c : annexCounters)
            c = 0;
    }
}

// The template's body is visible only in this source file, so both forms are instantiated here for
// other code to link against.
template void CHaendlerInfo::Fields(CFieldWriter&);
template void CHaendlerInfo::Fields(CFieldReader&);

void CHaendlerInfo::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CHaendlerInfo::MemoryRead(CMemStream& s, uint32_t version)
{
    ReadFields(s, version, *this);
}
