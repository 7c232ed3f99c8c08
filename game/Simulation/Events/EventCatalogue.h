// The event catalogue (EventCatalogue.cpp): every event class with its factory, in id order.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <cstdint>
#include <span>

struct SEventClass {
    std::uint8_t id;
    CEventBase::Factory factory;
};

std::span<const SEventClass> EventCatalogue();
