#!/usr/bin/env bash
# Makes the sample station's transfer file "Lumetra Hbf.xml" in the program
# folder's Transferdaten/ from the sample raw data, through the program's own
# code (the tool korvanex_sample_station: import, platform tracks, showcases,
# order header, save through the transfer-file writer). The build runs it when
# it stages the program folder, so the file always has the format of the
# program that was built.
#
#   scripts/make_sample_station.sh [tool] [program folder] [transfer file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/src/korvanex_sample_station}
program=${2:-$root/build/program}
target=${3:-$program/Transferdaten/Lumetra Hbf.xml}
# A temporary folder of its own: the first start unpacks the graphic library
# there, and the save leaves its backup there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A build with the sanitizers checks leaks in the tests; this step of the
# build ends right after its one run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
TMP="$work" TMPDIR="$work" QT_QPA_PLATFORM=offscreen \
  "$tool" "$program" "$program/Rohdaten/Lumetra_Rohdaten.csv" "$target"
