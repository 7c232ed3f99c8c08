#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer (clang, the "fuzz" preset) into one program, fuzz_all, and
# runs every one of them (TM2_FUZZ_TARGET chooses) for FUZZ_SECONDS (30) under coverage feedback,
# FUZZ_JOBS (8) side by side, each starting from the seeds it writes itself and from the inputs kept
# under fuzz/corpus/<target>/. A crash, a leak, a time-out or running out of memory fails the run;
# the input that did it is left in build/fuzz/runs/<target>/ and is to be committed under
# fuzz/corpus/<target>/, where every later run (and the standalone test of the target) starts from
# it. The inputs that took longest are reported at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-8}
root=$PWD
out=$root/build/fuzz/runs

mapfile -t targets < <(find fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 1
fi
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz --target demo_data fuzz_all || exit 1

rm -rf "$out"
mkdir -p "$out"
run_one() {
  local t=$1 dir=$out/$1
  mkdir -p "$dir/new" "$dir/home"
  local kept=()
  [ -d "$root/fuzz/corpus/$t" ] && kept=("$root/fuzz/corpus/$t")
  (
    cd "$dir" || exit 1
    HOME=$dir/home XDG_DATA_HOME=$dir/home/data XDG_CONFIG_HOME=$dir/home/config XDG_STATE_HOME=$dir/home/state \
      XDG_RUNTIME_DIR=$dir/home/run TM2_FUZZ_TARGET=$t ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
      LSAN_OPTIONS=suppressions=$root/fuzz/lsan-suppressions.txt \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      timeout $((seconds * 3 + 120)) "$root/build/fuzz/bin/fuzz_all" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/" -print_final_stats=1 -report_slow_units=1 "$dir/new" "${kept[@]}" </dev/null >"$dir/log" 2>&1
  )
  echo $? >"$dir/rc"
}
export -f run_one
export out root seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}

passed=0 failed=0
for t in "${targets[@]}"; do
  rc=$(cat "$out/$t/rc" 2>/dev/null || echo 1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t/log" | tail -1)
  if [ "$rc" = 0 ]; then
    passed=$((passed + 1))
    slowest=$(sed -n 's/^Slowest unit: \([0-9]*\) s:.*/\1/p' "$out/$t/log" | sort -n | tail -1)
    echo "fuzz: $t ok, ${execs:-?} inputs in ${seconds} s${slowest:+, the slowest took ${slowest} s}"
  else
    failed=$((failed + 1))
    echo "fuzz: $t FAILED (exit $rc); its input:"
    find "$out/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
      -printf '  %p\n'
    tail -n 40 "$out/$t/log" | sed 's/^/  | /'
  fi
done
slow=$(grep -H '^Slowest unit:' "$out"/*/log 2>/dev/null | sed "s|^$out/||; s|/log:| |" | sort -k4 -n -r | head -n 10)
if [ -n "$slow" ]; then
  echo "fuzz: the slowest inputs (each kept as build/fuzz/runs/<target>/slow-unit-*):"
  echo "$slow" | sed 's/^/  /'
else
  echo "fuzz: no input took a second or more"
fi
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
