#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
# The sources stay as clang-format writes them, and the build stays free of warnings.
scripts/check-format.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"

# Printing is tested against a private spooler with a PDF queue.
if [ -x scripts/cups-test-server.sh ]; then
  scripts/cups-test-server.sh start
  trap 'scripts/cups-test-server.sh stop' EXIT
fi
scripts/with-display.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
