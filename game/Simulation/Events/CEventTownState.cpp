#include "Simulation/Events/CEventTownState.h"

#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"

namespace {

// The town flag each kind 0-7 ends; kind 8 ends the state byte.
constexpr std::uint32_t KIND_FLAGS[8] = {TOWN_PLAGUE, TOWN_GOLD,   TOWN_LQ_MINUS_40, TOWN_DOUBLE_NEED_2_3,
                                         TOWN_RATS,   TOWN_STRIKE, TOWN_CROPS_LOST,  TOWN_STAY_AWAY};
}  // namespace

std::uint32_t CEventTownState::Work()
{
    CStadt* t = town.Resolve();
    if (t == nullptr)
        return 0;
    t->SetWarningFlags(setMask);
    t->ClearWarningFlags(clearMask);
    bool wasSet = false;
    if (kind < 8) {
        wasSet = (t->GetFlags() & KIND_FLAGS[kind]) != 0;
        t->ClearFlags(KIND_FLAGS[kind]);
    } else if (kind == 8) {
        wasSet = t->EndAlert();
    }
    // The ends of plague, gold, the quality mark, the double need, rats and the alert tell the
    // interface, whether the town is known or not; a state that was not set ends unheard.
    if (wasSet && (kind <= 4 || kind == 8))
        TownChangedSignal.emit(town);
    return 0;
}

void ScheduleTownEvent(CStadtHandle town, std::uint32_t delay, std::uint32_t kind)
{
    if (kind == CEventTownState::KIND_NONE || town.Resolve() == nullptr)
        return;
    auto event = std::make_unique<CEventTownState>();
    event->town = town;
    event->kind = kind;
    const std::uint32_t now = g_Welt.GetTime();
    const std::uint32_t room = 0xFFFFFFFFu - now - 1;
    StartEvent(event, now + 1 + (delay < room ? delay : room));
}
