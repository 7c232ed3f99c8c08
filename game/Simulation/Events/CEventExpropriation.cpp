/*
 * Counts, per nation, the runs in which the player's reputation level is not above 0, and takes
 * buildings from an office there when patience ends. The event is a singleton that always
 * reschedules itself, so it is queued at most once by CreateExpropriationEvent.
 */
#include "Simulation/Events/CEventExpropriation.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"

#include "OrvaneException.h"

namespace {

bool IsQueued(const CEventExpropriation* event)
{
    return FindQueuedEvent<CEventExpropriation>([&](const CEventExpropriation& e) { return &e == event; }) != nullptr;
}
}  // namespace

std::uint32_t CEventExpropriation::Work()
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player != nullptr) {
        bool taken = false;
        for (std::uint8_t n = 0; n < 4; ++n) {
            if (player->GetRepLevel(n) > 0) {
                counters[n] = 0;
            } else if (counters[n] >= PATIENCE && !taken) {
                // Five such runs raise the counter to 5 and the next one acts. The counter
                // restarts even when no office is found; after a success, other nations that are
                // due wait for a later run.
                counters[n] = 0;
                // The largest office there loses buildings to a rival.
                if (CKontor* office = player->FindLargestKontor(n))
                    taken = office->Expropriate();
            } else if (counters[n] < 255) {
                ++counters[n];
            }
        }
    }
    // Gives 2304 to 2815 ticks.
    return (g_Welt.GetRandom().Next() & 0x1FF) + 2304;
}

void CreateExpropriationEvent()
{
    CEventExpropriation& event = CEventExpropriation::GetInstance();
    if (IsQueued(&event))
        return;
    CEventHandle handle;
    event.Start(handle, g_Welt.GetTime() + 256);
}
