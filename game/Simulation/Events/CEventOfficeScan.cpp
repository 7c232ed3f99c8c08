/*
 * Walks the town list one town per run, with the next town's handle kept in m_handle between runs.
 * An empty handle, at the start or after the last town, leads back to the first. The scan ends
 * when a town passes all tests and its letter goes out, or when the player carries the flag 0x80.
 */
#include "Simulation/Events/CEventOfficeScan.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

namespace {
constexpr std::uint32_t PLAYER_FLAG_SCAN_DONE = 0x80;

bool HasOfficePlot(const CStadt& town)
{
    for (std::uint32_t cell = CEventOfficeScan::FIRST_GRID_CELL; cell <= CEventOfficeScan::LAST_GRID_CELL; ++cell)
        if ((town.GetBuildingGridCell(cell) & 0xF) == 2)
            return true;
    return false;
}
}  // namespace

std::uint32_t CEventOfficeScan::Work()
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return NO_PLAYER_DELAY;
    if ((player->GetFlags() & PLAYER_FLAG_SCAN_DONE) != 0)
        return 0;
    CStadt* town = m_handle.Resolve();
    if (town == nullptr)
        town = g_Towns.GetFirst();
    if (town == nullptr)
        return NO_TOWN_DELAY;
    const std::uint32_t flags = town->GetFlags();
    // The grid walk covers up to 27110 cells, so it stands last and runs only for towns that pass
    // the cheaper tests.
    if ((flags & TOWN_KNOWN) != 0 && town->GetPopulation() > 9000 && (flags & TOWN_PLAYER_TOWN) == 0 &&
        FindKontor(player->GetHandle(), town->GetHandle()) == nullptr && !HasOfficePlot(*town)) {
        player->SendTownFullLetter(town->GetHandle());
        return 0;
    }
    const CStadt* next = g_Towns.GetNext(town->GetHandle());
    m_handle = next != nullptr ? next->GetHandle() : CStadtHandle();
    // The low six bits of the next handle spread the delay over 128 to 191 ticks: a value of 0x45
    // gives 5 + 128 = 133.
    return (m_handle.GetValue() & 0x3F) + 128;
}

void ScheduleOfficeEvent(std::uint8_t soon)
{
    auto event = std::make_unique<CEventOfficeScan>();
    StartEvent(event, g_Welt.GetTime() + (soon != 0 ? 10u : 93440u));
}
