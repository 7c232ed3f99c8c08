#!/usr/bin/env bash
# Installs what is missing, checks the house format and the include layering, builds the debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer (every warning an error), and runs
# every test. With TM2_BENCH=ON the benchmark programs are built too and each runs once as a test
# of its own (label "bench"), so that a broken one fails (their timings come from the release
# build). On CI (CI=true), or with TM2_FUZZ_RUN=1, every fuzz target then runs for 30 s under
# libFuzzer (tools/fuzz-ci.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/checks/format.sh
python3 tools/checks/layers.py
cmake --preset debug-asan -DTM2_BENCH=${TM2_BENCH:-OFF} >/dev/null
cmake --build --preset debug-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --preset debug-asan "$@"
if [ "${CI:-}" = true ] || [ "${TM2_FUZZ_RUN:-0}" = 1 ]; then
  bash tools/fuzz-ci.sh
fi
