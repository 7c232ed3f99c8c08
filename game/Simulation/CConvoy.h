// The data part of a convoy. So far only what the letters read: the captain and the index of
// the convoy's name in the name pool; ships, cargo, crew and state join it here.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CCaptain;

class CConvoy {
public:
    virtual ~CConvoy() = default;
    virtual CConvoyHandle GetHandle() const = 0;

    // The captain record when the captain handle resolves to one in use.
    CCaptain* GetCaptain() const;
    // Empties the captain handle when its captain names another convoy.
    void ValidateCaptainLink();
    // Takes a captain whose convoy is this one; the former captain, when it still names this
    // convoy, is destroyed.
    void SetCaptain(CCaptainHandle captain);

    // The convoy's captain.
    CCaptainHandle Captain;
    // Index of the convoy's name in the name lists (0xffff none).
    std::uint16_t NameIndex = 0xffff;
};
