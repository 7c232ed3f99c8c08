/*
 * Ties a battle's record of a tower to its place in the sea battle and to its removal from the
 * owner afterwards. Set must accept the building first and SetSlot follow, because Set resets the
 * slot; a refused Set leaves the entry as it was.
 */
#include "Simulation/Battles/CBattleBuildingEntry.h"

#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

bool CBattleBuildingEntry::Set(CGebaeudeHandle handle, std::uint32_t ownerHandle, std::uint8_t kind, std::uint8_t c,
                               std::uint8_t r)
{
    if (!IsDefenceKind(kind) || (kind & 1) == 0 || handle.IsEmpty())
        return false;
    building = handle;
    owner = ownerHandle;
    column = c;
    row = r;
    slot = NO_SLOT;
    return true;
}

// Odd rows stand half a column further right: column 3 gives 119 in row 2 and 136 in row 1.
float CBattleBuildingEntry::GetX() const
{
    return float(column * 34 + ((row & 1) ? 34 : 17));
}

// Rows count upwards from the bottom, each taking 10.5 * 1.6190476, about 17, off the result: row
// 10 gives about 3675.4.
float CBattleBuildingEntry::GetY() const
{
    return float((2373.0 - (row * 0.5 - 0.1) * 21.0) * 1.6190476);
}

void CBattleBuildingEntry::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CBattleBuildingEntry::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

void CBattleBuildingEntry::RemoveDefenceBuilding() const
{
    // An owner that resolves as a town ends the search, even when the building is not found there.
    if (CStadt* town = CStadtHandle(owner).Resolve()) {
        if (const CHouse* h = town->GetHouseList().Get(building); h != nullptr && IsDefenceKind(h->GetKind()))
            town->GetHouseList().RemoveBuilding(building);
        return;
    }
    if (CPiratesIsland* island = CIslandHandle(owner).Resolve())
        if (const CHouse* h = island->GetBuilding(building); h != nullptr && IsDefenceKind(h->GetKind()))
            island->RemoveBuilding(building);
}
