#include "Simulation/Towns/CHouse.h"

namespace {
SBuildingMaterials g_materials[256];
}  // namespace

bool CHouse::TestPlot(std::uint8_t /*mode*/) const
{
    return true;
}

CHouse* ResolveHouse(CGebaeudeHandle house)
{
    return static_cast<CHouse*>(ResolveHandleValue(CGebaeudeHandle::TYPE_ID, house.GetValue()));
}

SBuildingMaterials GetBuildingMaterials(std::uint8_t kind)
{
    return g_materials[kind];
}

void SetBuildingMaterials(std::uint8_t kind, SBuildingMaterials materials)
{
    g_materials[kind] = materials;
}
