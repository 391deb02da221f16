#!/usr/bin/env bash
# Measures peak memory and time of reading large files the way the user
# opens them ("Transferdaten öffnen", "Rohdaten importieren"): builds the
# measuring program korvanex_bounds (without sanitizers), makes the files into
# a temporary folder, reads each in a process of its own and prints a table.
#
#   scripts/measure_bounds.sh           the full series (transfer files of
#                                       12.5/25/50/200 MB, raw data of 4/5.9/15.8 MB,
#                                       a raw file with one line of 5/10 MB)
#   scripts/measure_bounds.sh --quick   small files only (a run that proves
#                                       the measurement works; the tests use it)
#
# KORVANEX_BOUNDS=<program> skips the build and measures with that program.
# JOBS (default 3) is the build's parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${KORVANEX_BOUNDS:-}
if [ -z "$tool" ]; then
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$root/build" --target korvanex_bounds --parallel "${JOBS:-3}" >/dev/null
  tool="$root/build/bench/korvanex_bounds"
fi
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = "--quick" ]; then
  series="open:transfer:0.2:read import:raw:0.1:read import:line:0.05:read"
else
  series="open:transfer:12.5:read open:transfer:25:read open:transfer:50:read open:transfer:200:read
          import:raw:4:read import:raw:5.9:read import:raw:15.8:refused
          import:line:5:read import:line:10:refused"
fi

# Each file is read twice, each time in a fresh process: the user's whole
# step (reading and drawing the pages), and reading into the document alone
# (the reader's share).
printf '%-22s %8s %8s %9s %10s %9s %9s  %s\n' "file" "MB" "seconds" "peak MB" "+base MB" "+base/MB" \
  "read/MB" "outcome"
status=0
for entry in $series; do
  IFS=: read -r mode kind mb expected <<<"$entry"
  file="$work/$kind-$mb.$([ "$kind" = transfer ] && echo xml || echo csv)"
  if ! "$tool" make "$kind" "$mb" "$file" 2>"$work/stderr"; then
    cat "$work/stderr" >&2
    echo "making $file failed" >&2
    exit 1
  fi
  if ! line=$("$tool" "$mode" "$file" 2>"$work/stderr") ||
     ! alone=$("$tool" "$mode-document" "$file" 2>"$work/stderr"); then
    cat "$work/stderr" >&2
    echo "measuring $file failed" >&2
    status=1
    continue
  fi
  IFS=$'\t' read -r bytes outcome seconds peak over <<<"$line"
  IFS=$'\t' read -r _ _ _ _ overAlone <<<"$alone"
  awk -v name="$(basename "$file")" -v bytes="$bytes" -v s="$seconds" -v peak="$peak" -v over="$over" \
      -v alone="$overAlone" -v outcome="$outcome" 'BEGIN {
        mb = bytes / 1048576
        printf "%-22s %8.1f %8.2f %9.0f %10.0f %9.1f %9.1f  %s\n", name, mb, s, peak / 1048576, over / 1048576,
               (over / 1048576) / mb, (alone / 1048576) / mb, outcome
      }'
  rm -f "$file"
  case "$outcome" in
    "$expected"*) ;;
    *) echo "$(basename "$file"): expected \"$expected\"" >&2; status=1 ;;
  esac
done
exit $status
