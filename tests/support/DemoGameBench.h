// A new demo game for the benchmarks, as the new-game screen starts it: the demo data set read
// through the archive manager, no autosave. False (and the benchmark skipped) without the data.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <vector>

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

inline std::uint64_t ConvoyCount()
{
    std::uint64_t n = 0;
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        ++n;
    return n;
}

// Gives the computer traders one more docked ship each in turn until count convoys are added
// (the trader's own choice of destination sends each out); false when the game has no computer
// trader or a convoy cannot be made.
inline bool AddComputerConvoys(std::uint64_t count)
{
    std::vector<CHaendler*> traders;
    for (CHaendler* h = g_Traders.GetFirst(); h != nullptr; h = g_Traders.GetNext(h->GetHandle()))
        if (h->IsLocalTrader() && !h->GetHomeTown().IsEmpty())
            traders.push_back(h);
    if (traders.empty())
        return false;
    for (std::uint64_t k = 0; k < count; ++k) {
        const CHaendler& trader = *traders[std::size_t(k) % traders.size()];
        const CSchiffHandle ship = CreateSchiff(trader.GetHomeTown(), trader.GetHandle(),
                                                GetLocalShipType(trader.GetNation(), unsigned(k) & 7));
        if (CConvoyCreate::NewKonvoiFromShip(ship, CCaptainHandle()) == nullptr)
            return false;
    }
    return true;
}

// The thread's processor time in seconds: the machine may be shared, and the world's tick is
// single-threaded.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace NTestSupport
