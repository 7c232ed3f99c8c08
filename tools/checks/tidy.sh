#!/usr/bin/env bash
# clang-tidy's checks of .clang-tidy (faults that compile cleanly, slow forms, a text used as a
# format) on the lines of the C++ sources a change touches. The change is the difference to
# TM2_TIDY_BASE (the first parent of the last commit when unset, so on CI the last merge or
# commit); only sources the configured build compiles (TM2_TIDY_BUILD, build/debug-asan) are
# looked at, with their compile commands. A finding fails the check.
set -euo pipefail
cd "$(dirname "$0")/../.."
base=${TM2_TIDY_BASE:-HEAD~1}
build=${TM2_TIDY_BUILD:-build/debug-asan}
tidy_diff=$(command -v clang-tidy-diff-14.py || command -v clang-tidy-diff || true)
if [ -z "$tidy_diff" ]; then
  echo "tidy: clang-tidy-diff is not installed (tools/setup.sh installs it)"
  exit 1
fi
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "tidy: no commit $base to compare with, nothing to check"
  exit 0
fi
[ -f "$build/compile_commands.json" ] || { echo "tidy: $build has no compile commands"; exit 1; }
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' |
  python3 -c 'import json,os,sys
known={os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
for f in sys.stdin.read().split():
    if os.path.realpath(f) in known: print(f)' "$build/compile_commands.json")
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no compiled C++ source changed since $base"
  exit 0
fi
# The compiler's own warnings are the build's business; only the format check is asked for.
out=$(git diff -U0 "$base" -- "${files[@]}" |
  "$tidy_diff" -p1 -path "$build" -quiet -j "${TM2_TIDY_JOBS:-4}" \
    -extra-arg=-Wno-everything -extra-arg=-Wformat -extra-arg=-Wformat-security \
    -extra-arg=-Wno-format-zero-length 2>&1) || true
if grep -qE ': (warning|error): ' <<<"$out"; then
  grep -E -A3 ': (warning|error): ' <<<"$out"
  echo "tidy: findings in the ${#files[@]} sources changed since $base"
  exit 1
fi
echo "tidy: ${#files[@]} sources changed since $base, no findings"
