// The library's process-wide managers, alive from the first VelLibInit to the last VelLibExit.
// Each is declared with its class; this header gathers them.
#pragma once

#include "Src/CContextManager.h"
#include "Src/CLogger.h"
#include "Src/CMessageProvider.h"
#include "Src/CPerformanceCounterManager.h"

namespace NVelLib {

class CDrawableFactory;
class CTextparser;

// Created by the library start once the drawable factory and the text parser exist; null until
// then.
extern CDrawableFactory* g_pDrawableFab;
extern CTextparser* g_pTextparser;

}  // namespace NVelLib
