/*
 * Passes a menu event on twice: to the world's event source, then to the slots connected to one
 * shared signal.
 */
#include "screens/ingame/GameMenuEvents.h"

#include "Missions/CEventGameMenu.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventSource.h"

namespace NGameMenuEvents {

// The signal is built on the first call and lives until the program ends, so slots may connect
// before anything is raised.
sigc::signal<void(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t)>& Raised()
{
    static sigc::signal<void(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t)> signal;
    return signal;
}

void Raise(std::uint32_t menu, std::uint32_t sub, std::uint32_t opened, std::int32_t value1, std::int32_t value2)
{
    CEventSource::TriggerEvent(g_Welt.GetEventSource(), CEventGameMenu(menu, sub, opened, value1, value2));
    // A copy, so that a slot may disconnect itself or others.
    auto signal = Raised();
    signal.emit(menu, sub, opened, value1, value2);
}

}  // namespace NGameMenuEvents
