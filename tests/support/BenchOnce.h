// Whether a benchmark runs as a test of the suite (TM2_BENCH_ONCE set and not "0"): then it runs
// once, only to show that it works, and a benchmark with a fixed repetition takes one.
#pragma once

#include <cstdlib>

namespace NTestSupport {

inline bool BenchOnce()
{
    const char* once = std::getenv("TM2_BENCH_ONCE");
    return once != nullptr && *once != 0 && !(once[0] == '0' && once[1] == 0);
}

// The fixed repetition n of a benchmark, 1 in a test run.
inline int BenchIterations(int n)
{
    return BenchOnce() ? 1 : n;
}

}  // namespace NTestSupport
