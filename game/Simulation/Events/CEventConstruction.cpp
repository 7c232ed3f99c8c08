/*
 * Completes a production building that an office has ordered. CreateConstructionEvent queues the
 * order, and Work finds the building through the office, places it in the town and, if notify is
 * set, files a chronicle entry and posts a message.
 */
#include "Simulation/Events/CEventConstruction.h"
#include "Simulation/Events/Letters/CChronicleLowPrice.h"

#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/LetterTypes.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

namespace {

}  // namespace

std::uint32_t CEventConstruction::Work()
{
    CKontor* o = office.Resolve();
    if (o == nullptr)
        return 0;
    const CStadtHandle townHandle = o->GetTown();
    CStadt* town = townHandle.Resolve();
    if (town == nullptr)
        return 0;
    CGebaeudeHandle building;
    std::uint8_t spare = 0;
    o->GetEnterpriseBuilding(good, building, spare);
    CHouse* house = town->GetHouseByHandle(building);
    // The kind's upper five bits must equal the good: kind 43 gives 43 >> 3 = 5. A building of
    // another good or another office ends the event unplaced.
    if (house == nullptr || (house->GetKind() >> 3) != good || !(house->GetOwnerOffice() == office))
        return 0;
    std::uint8_t t = 0;
    bool testAgain = false;
    // The test starts from the building's cell, which stays known after it is taken down.
    const CHouse at = *house;
    // Tested before placing, since PlaceBuilding may change the map. Only a plot that fails now is
    // tested again, so t becomes 1 just when placing the building turned a failing test into a
    // passing one.
    if (notify != 0 && town->HasBuildingArea() && !at.TestPlot(town->GetHouseMap(), 2))
        testAgain = true;
    town->PlaceBuilding(building);
    if (testAgain)
        t = at.TestPlot(town->GetHouseMap(), 2) ? 1 : 0;
    if (notify != 0) {
        CChronicleLowPrice::CreateData data;
        data.town = townHandle;
        data.good = good;
        data.addition = t;
        FileLetter(&data);
        GetMessageSystem().PostMessage(MESSAGE_BUILDING_DONE, std::int32_t(townHandle.GetValue()), -1, -1);
    }
    return 0;
}

void CreateConstructionEvent(CKontorHandle office, std::uint8_t good, std::uint8_t notify)
{
    auto event = std::make_unique<CEventConstruction>();
    event->office = office;
    event->good = good;
    event->notify = notify;
    // The good spreads the completions: good 0 is due after 9 ticks, good 5 after 14.
    StartEvent(event, g_Welt.GetTime() + 9 + good);
}
