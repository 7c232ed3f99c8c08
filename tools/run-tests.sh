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
# alone. The four programs run side by side, in the folder ctest runs their tests in. game_tests
# takes by far the longest: TM2_SHUFFLE_SHARDS=<n> splits it into n processes side by side (each
# a shuffled whole of its share; 1, the default, runs it as one). The seed and the stage's time
# are printed; a failure prints its failed tests, the end of its log and the command that runs
# the same order again.
if [ "${TM2_SHUFFLE:-0}" = 1 ]; then
  seed=${TM2_SHUFFLE_SEED:-$((RANDOM % 99998 + 1))}
  shards=${TM2_SHUFFLE_SHARDS:-1}
  build=$PWD/build/debug-asan
  started=$SECONDS
  echo "run-tests: each test program whole in shuffled order, seed $seed"
  runs=(platform_tests:0:1 vellib_tests:0:1 tools_tests:0:1)
  for ((i = 0; i < shards; ++i)); do
    runs+=("game_tests:$i:$shards")
  done
  pids=()
  for run in "${runs[@]}"; do
    IFS=: read -r program index total <<<"$run"
    exe=$build/bin/$program
    if [ ! -x "$exe" ]; then
      echo "run-tests: $exe is missing"
      exit 1
    fi
    (cd "$build/tests" && GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index \
       exec "$exe" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
      >"$build/$program.shuffled.$index.log" 2>&1 &
    pids+=("$!")
  done
  failed=0
  for n in "${!runs[@]}"; do
    IFS=: read -r program index total <<<"${runs[$n]}"
    log=$build/$program.shuffled.$index.log
    name=$program
    [ "$total" -eq 1 ] || name="$program (share $index of $total)"
    if wait "${pids[$n]}"; then
      echo "run-tests: $name passes in shuffled order ($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran. ([0-9]* ms total)' "$log" | tail -n 1))"
    else
      echo "run-tests: $name fails in shuffled order (seed $seed); the failed tests:"
      grep '^\[  FAILED  \]' "$log" | sort -u || true
      echo "run-tests: the end of $log:"
      tail -n 60 "$log"
      echo "run-tests: the same order again: (cd $build/tests && GTEST_TOTAL_SHARDS=$total GTEST_SHARD_INDEX=$index $build/bin/$program --gtest_shuffle --gtest_random_seed=$seed)"
      failed=1
    fi
  done
  echo "run-tests: the shuffled runs took $((SECONDS - started)) s"
  [ "$failed" -eq 0 ]
fi
if [ "${CI:-}" = true ] || [ "${TM2_FUZZ_RUN:-0}" = 1 ]; then
  bash tools/fuzz-ci.sh
fi
