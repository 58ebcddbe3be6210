#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository differs from what clang-format
# (root .clang-format) makes of it. Format before committing: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) \
      -print0
  fi
}
report=$(sources | xargs -0 clang-format --dry-run --Werror 2>&1) && exit 0
echo "not clang-formatted (clang-format -i the files):" >&2
grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
exit 1
