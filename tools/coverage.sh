#!/usr/bin/env bash
# Branch coverage of the readers of outside bytes and of subsystems 1-3 (world, towns and economy;
# convoys and navigation; events, letters and messages). Builds the coverage preset (gcov, no
# sanitizers), runs the whole suite (or the ctest arguments given, e.g. -R game_tests), and prints
# the branch coverage of each group with the refusals of readers that no test reaches.
#   tools/coverage.sh [ctest arguments]     build, run, report
#   tools/coverage.sh --report              report on the counts of the last run
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/coverage
jobs=${JOBS:-4}
if [ "${1:-}" != "--report" ]; then
  cmake --preset coverage >/dev/null
  cmake --build --preset coverage -j"$jobs"
  find "$build" -name '*.gcda' -delete
  ctest --preset coverage -j"$jobs" "$@" >"$build/coverage-ctest.log" 2>&1 || echo "coverage: some tests failed (see $build/coverage-ctest.log)"
fi
gcovr -r . --object-directory "$build" --exclude-throw-branches --exclude-unreachable-branches \
  --filter 'game/' --filter 'vellib/' --filter 'platform/' -j"$jobs" --json -o "$build/coverage.json"
python3 tools/coverage_report.py "$build/coverage.json"
