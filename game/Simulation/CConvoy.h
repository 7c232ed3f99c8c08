// The data part of a convoy. So far only what the letters read: the captain and the index of
// the convoy's name in the name pool; ships, cargo, crew and state join it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CConvoy {
public:
    // The convoy's captain.
    CCaptainHandle Captain;
    // Index of the convoy's name in the name lists (0xffff none).
    std::uint16_t NameIndex = 0xffff;
};
