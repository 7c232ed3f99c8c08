// The letters and chronicle entries the battles file, by their create data.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

// Files a letter or chronicle entry from its create data. A report that cannot be filed (its
// type not registered, its data refused) is logged: it never ends the battle's tick.
void FileBattleReport(const void* createData, const char* battle);

// Files the chronicle entry of a buccaneer convoy that the other convoy destroyed.
void FileBuccaneerDestroyed(CConvoyHandle buccaneer, CConvoyHandle destroyer);
