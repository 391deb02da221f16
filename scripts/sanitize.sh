#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (beside the normal build/, which it never touches) and
# runs every test under them, LeakSanitizer included. Any memory error,
# undefined behaviour or leak fails the test that caused it.
#   bash scripts/sanitize.sh               clang when present, else g++
#   CXX=g++ CC=gcc bash scripts/sanitize.sh
#   JOBS=4 bash scripts/sanitize.sh -R test_platform   (arguments go to ctest)
#   KORVANEX_WERROR=ON bash scripts/sanitize.sh         warnings are errors (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$(pwd)
build=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${JOBS:-$(nproc)}
if [ -z "${CXX:-}" ]; then
  if command -v clang++ >/dev/null 2>&1; then export CXX=clang++ CC=clang; else export CXX=g++ CC=gcc; fi
fi
options=()
if [ -n "${KORVANEX_WERROR:-}" ]; then
  options+=(-DKORVANEX_WERROR="$KORVANEX_WERROR")
fi
if [ ! -f "$build/build.ninja" ] || [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANEX_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_C_COMPILER="$CC" "${options[@]}"
fi
cmake --build "$build" --parallel "$jobs"

# detect_leaks: LeakSanitizer at every test's exit; the suppressions name
# the leaks that are the libraries' own, each with the reason.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" "$@"
