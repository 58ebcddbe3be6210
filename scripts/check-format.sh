#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository differs from what clang-format
# (root .clang-format) makes of it, or names a header of the project other than by its path from
# the root ("platform/core/Form.h"). Format before committing: clang-format -i FILE...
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
failed=0
# A header of the source tree named from its own folder ("Form.h", "../Form.h"); headers the build
# generates (Qt's .moc files, tables made at build time) are not in the tree and keep their names.
relative=""
while IFS= read -r hit; do
  file=${hit%%:*}
  name=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"$hit")
  if [[ $name == ../* ]] || [ -e "$(dirname "$file")/$name" ]; then relative+="$hit"$'\n'; fi
done < <(sources | xargs -0 grep -nE '^#include "' |
  grep -vE '#include "(app|bench|content|forms|fuzz|platform|tests|tools)/' || true)
relative=${relative%$'\n'}
if [ -n "$relative" ]; then
  echo "includes not from the root:" >&2
  sed 's/^/  /' <<<"$relative" >&2
  failed=1
fi
if ! report=$(sources | xargs -0 clang-format --dry-run --Werror 2>&1); then
  echo "not clang-formatted (clang-format -i the files):" >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  failed=1
fi
exit $failed
