#include "Synchronisation/CAction.h"

#include "Synchronisation/CGameFlow.h"

void CAction::Queue() const
{
    g_GameFlow.QueueAction(*this);
}

void CAction::Execute() const
{
    // The four orders act on convoys and traders; their executors come with those classes.
    switch (type) {
    case SAIL:
    case CHASE:
    case WAYPOINT:
    case USE_WAYPOINTS:
    default:
        break;
    }
}
