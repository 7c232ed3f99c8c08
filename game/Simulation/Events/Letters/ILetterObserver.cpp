/*
 * Holds one observer pointer without owning it; each Register call replaces the last.
 */
#include "Simulation/Events/Letters/ILetterObserver.h"

namespace {
constinit const ILetterObserver* s_observer = nullptr;
}

void ILetterObserver::Register(const ILetterObserver* observer)
{
    s_observer = observer;
}

const ILetterObserver* ILetterObserver::Registered()
{
    return s_observer;
}
