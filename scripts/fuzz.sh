#!/usr/bin/env bash
# Builds the libFuzzer targets fuzz_<reader> with clang into build-fuzz/
# (beside the normal build/) and fuzzes one reader. New inputs that libFuzzer
# finds go into build-fuzz/fuzz-work/<reader>/corpus, crashing inputs into
# build-fuzz/fuzz-work/<reader>/crashes; fuzz/corpus/<reader> is read, never
# written. A crashing input, once fixed, belongs in fuzz/corpus/<reader>.
#   bash scripts/fuzz.sh                      builds only
#   bash scripts/fuzz.sh transfer             fuzzes fuzz_transfer: 10 million inputs or 30 minutes
#   bash scripts/fuzz.sh ini 600              ... for at most 10 minutes
#   bash scripts/fuzz.sh truetype 600 -only_ascii=1   (further arguments go to libFuzzer)
# Leaks: libFuzzer looks for them after every input whose memory did not all
# come back, with a scan of the whole heap. For the readers that keep caches
# between inputs (fonts, pages) that scan costs most of the time, so
#   FUZZ_LEAKS=end bash scripts/fuzz.sh rawimport
# fuzzes without it and replays every input kept (and the seeds) at the end
# through the sanitized replay, whose LeakSanitizer check at exit then covers
# them all.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${FUZZ_BUILD_DIR:-build-fuzz}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANEX_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target fuzz_targets
[ $# -eq 0 ] && exit 0

reader=$1
seconds=${2:-1800}
shift $(( $# >= 2 ? 2 : 1 ))
# Absolute paths: a harness may change the current folder (the library
# update makes the library its current folder).
work="$build/fuzz-work/$reader"
mkdir -p "$work/corpus" "$work/crashes"
# A smaller quarantine than the default 256 MB, and freed memory handed back
# to the system every second: the sanitizer's allocator otherwise keeps what
# a long run once used, and the run would end at libFuzzer's RSS limit while
# the live heap is some 25 MB (the program itself stays flat, as the replay
# without sanitizers shows).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:quarantine_size_mb=64:allocator_release_to_os_interval_ms=1000"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# The harnesses write and flush files at every input: on a memory disk that
# costs nothing, so many more inputs run per second.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_TMPDIR=/dev/shm; fi
[ -n "${FUZZ_TMPDIR:-}" ] && export TMPDIR="$FUZZ_TMPDIR"
# The library harness unpacks a new archive at every input; under the
# sanitizers its process grows by some 30 KB an input (the sanitizer's own
# records of allocation stacks: libFuzzer's profile at 2 GB showed a live
# heap of 25 MB, and the replay without sanitizers stays at 40 MB over 15,000
# inputs), so a half-hour run needs more room than libFuzzer's default.
rss_limit=2048
[ "$reader" = library ] && rss_limit=4096
leaks=()
[ "${FUZZ_LEAKS:-each}" = end ] && leaks=(-detect_leaks=0)
status=0
"$build/fuzz/fuzz_$reader" "$work/corpus" "$root/fuzz/corpus/$reader" \
  -runs=10000000 -max_total_time="$seconds" -timeout=20 -rss_limit_mb="$rss_limit" \
  -artifact_prefix="$work/crashes/" -print_final_stats=1 "${leaks[@]}" "$@" || status=$?
if [ "${FUZZ_LEAKS:-each}" = end ] && [ "$status" -eq 0 ]; then
  echo "fuzz: leak check over every input kept"
  if "$build/fuzz/fuzz_${reader}_replay" "$work/corpus" "$root/fuzz/corpus/$reader" 2>"$work/leak-check.log"; then
    tail -1 "$work/leak-check.log"
  else
    status=1
    grep -v '^replay: /' "$work/leak-check.log"
  fi
fi
exit "$status"
