// A new demo game for the benchmarks, as the new-game screen starts it: the demo data set read
// through the archive manager, no autosave. False (and the benchmark skipped) without the data.
#pragma once

#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"

#include <benchmark/benchmark.h>

namespace NTestSupport {

inline bool StartDemoGame(benchmark::State& state)
{
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted) {
        state.SkipWithError("no demo data set");
        return false;
    }
    g_GameFlow.StartNewGame();
    g_GameFlow.autoSavePeriod = 0;
    return true;
}

}  // namespace NTestSupport
