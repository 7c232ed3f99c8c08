#!/usr/bin/env bash
# Installs what is missing, checks the house format, the include layering and that every global
# says why it is one, builds the debug build with AddressSanitizer and UndefinedBehaviorSanitizer
# (every warning an error), runs clang-tidy on the lines the last change touched, and runs every
# test. With TM2_SHUFFLE=1 each
# test program then runs once more whole in shuffled order. With TM2_BENCH=ON the benchmark
# programs are built too and each runs once as a test of its own (label "bench"), so that a
# broken one fails (their timings come from the release build). On CI (CI=true), or with
# TM2_FUZZ_RUN=1 (as .ci/run sets it), every fuzz target then runs under libFuzzer
# (tools/fuzz-ci.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/checks/format.sh
python3 tools/checks/layers.py
python3 tools/checks/globals.py
cmake --preset debug-asan -DTM2_BENCH=${TM2_BENCH:-OFF} >/dev/null
cmake --build --preset debug-asan
# clang-tidy's checks on the lines the last change touched (its compile commands are the build's).
bash tools/checks/tidy.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --preset debug-asan "$@"
# Each test program once more as one process, its tests in shuffled order (tools/run-shuffled.sh).
if [ "${TM2_SHUFFLE:-0}" = 1 ]; then
  bash tools/run-shuffled.sh
fi
if [ "${CI:-}" = true ] || [ "${TM2_FUZZ_RUN:-0}" = 1 ]; then
  bash tools/fuzz-ci.sh
fi
