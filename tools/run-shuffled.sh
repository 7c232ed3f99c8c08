#!/usr/bin/env bash
# Runs each test program of the debug build once as one process, its tests in shuffled order: a
# test that leans on what an earlier one left behind (or leaves something behind) fails here
# although it passes alone under ctest. tools/run-tests.sh calls it with TM2_SHUFFLE=1, after the
# per-test runs; alone it needs only a built debug build. The programs run side by side, in the
# folder ctest runs their tests in. TM2_SHUFFLE_SEED=<n> repeats an order (a new seed is drawn
# without it); game_tests takes by far the longest: TM2_SHUFFLE_SHARDS=<n> splits it into n
# processes side by side (each a shuffled whole of its share; 1, the default, runs it as one).
# TM2_SHUFFLE_PROGRAMS lists the programs to run (all four by default). The seed and the stage's
# time are printed; a failure prints its failed tests, the end of its log and the command that
# runs the same order again.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
seed=${TM2_SHUFFLE_SEED:-$((RANDOM % 99998 + 1))}
shards=${TM2_SHUFFLE_SHARDS:-1}
programs=${TM2_SHUFFLE_PROGRAMS:-platform_tests vellib_tests tools_tests game_tests}
build=$PWD/build/debug-asan
started=$SECONDS
echo "run-tests: each test program whole in shuffled order, seed $seed"
runs=()
for program in $programs; do
  if [ "$program" = game_tests ]; then
    for ((i = 0; i < shards; ++i)); do
      runs+=("game_tests:$i:$shards")
    done
  else
    runs+=("$program:0:1")
  fi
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
