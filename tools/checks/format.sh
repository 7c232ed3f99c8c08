#!/usr/bin/env bash
# The house style: every C++ file of ours is as clang-format (.clang-format) leaves it.
# Lists the files that are not and fails; `tools/checks/format.sh --fix` formats them.
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(git ls-files -- 'game/*' 'vellib/*' 'platform/*' 'tests/*' 'tools/*' 'fuzz/*' 'bench/*' |
                     grep -E '\.(h|cpp)$')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P 8 -n 50 clang-format -i --style=file
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -P 8 -n 50 clang-format --style=file --dry-run 2>&1 |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "format: these files are not in the house style (tools/checks/format.sh --fix formats them):"
  echo "$bad"
  exit 1
fi
