#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh): every
# target, or only the targets named (run.sh: the program with its folder).
#   bash scripts/build.sh                 everything: program, tests, benchmarks
#   bash scripts/build.sh korvanex        the program and its staged folder
# KORVANEX_WERROR=ON (as CI sets it) makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
if [ -n "${KORVANEX_WERROR:-}" ]; then
  options+=(-DKORVANEX_WERROR="$KORVANEX_WERROR")
fi
if [ ! -f build/build.ninja ] || [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
