#!/usr/bin/env bash
# Installs what is missing, checks the house format and the include layering, builds the debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer (every warning an error), runs
# clang-tidy on the lines the last change touched, and runs every test. With TM2_SHUFFLE=1 each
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
cmake --preset debug-asan -DTM2_BENCH=${TM2_BENCH:-OFF} >/dev/null
cmake --build --preset debug-asan
# clang-tidy's checks on the lines the last change touched (its compile commands are the build's).
bash tools/checks/tidy.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --preset debug-asan "$@"
# Each test program once more as one process, its tests in shuffled order: a test that leans on
# what an earlier one left behind (or leaves something behind) fails here although it passes
# alone. The four programs run side by side; the seed is printed for a rerun (TM2_SHUFFLE_SEED).
if [ "${TM2_SHUFFLE:-0}" = 1 ]; then
  seed=${TM2_SHUFFLE_SEED:-$((RANDOM % 99998 + 1))}
  echo "run-tests: each test program whole in shuffled order, seed $seed"
  pids=()
  for program in platform_tests vellib_tests game_tests tools_tests; do
    exe=build/debug-asan/bin/$program
    if [ ! -x "$exe" ]; then
      echo "run-tests: $exe is missing"
      exit 1
    fi
    "$exe" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"build/debug-asan/$program.shuffled.log" 2>&1 &
    pids+=("$!:$program")
  done
  failed=0
  for entry in "${pids[@]}"; do
    if ! wait "${entry%%:*}"; then
      echo "run-tests: ${entry#*:} fails in shuffled order (seed $seed):"
      tail -n 60 "build/debug-asan/${entry#*:}.shuffled.log"
      failed=1
    fi
  done
  [ "$failed" -eq 0 ]
fi
if [ "${CI:-}" = true ] || [ "${TM2_FUZZ_RUN:-0}" = 1 ]; then
  bash tools/fuzz-ci.sh
fi
