#!/usr/bin/env bash
# Takes the pictures of the README: starts the staged program under Xvfb with
# openbox on a 1280 x 800 screen (LANG=C, as on a machine without a German
# locale), opens the sample station with "Transferdaten öffnen", prints the
# poster of track 1 with "Gleis drucken" and writes PNGs into docs/images/:
#   start.png          the main window at the first start
#   file-dialog.png    the file dialog of "Transferdaten öffnen"
#   main-window.png    the main window with the sample station
#   print-dialog.png   the print dialog of "Gleis drucken" on track 1
#   poster.png         the first page of the printed poster (PDF)
# It runs on a copy of the program folder, so the build's settings stay as
# they are, and can be run again at any time (after `bash scripts/build.sh`).
set -euo pipefail
trap 'echo "screenshots: failed at line $LINENO" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)
staged="$root/build/program"
images="$root/docs/images"
for tool in Xvfb openbox xdotool xwd convert pdftoppm; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done
[ -x "$staged/korvanex" ] || { echo "screenshots: build first (bash scripts/build.sh)" >&2; exit 1; }
[ -f "$staged/Transferdaten/Lumetra Hbf.xml" ] || { echo "screenshots: no sample station in $staged" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder, copied; its settings name the copy's folders.
program="$work/Korvanex"
cp -r "$staged" "$program"
sed -i "s|$staged/|$program/|g" "$program/Lumetra.ini"
mkdir -p "$work/tmp" "$program/PDF"

# A free display.
display=57
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# A window by its title, waited for up to 60 s (xdotool matches no umlaut:
# the titles are cut before them). Windows that come and go while xdotool
# walks them make a search fail now and then: it is simply tried again.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return; fi
    sleep 0.2
  done
  echo "screenshots: no window \"$1\"" >&2
  exit 1
}
# Where a window is on the screen: WxH+X+Y.
geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {if (w) printf "%dx%d+%d+%d", w, h, x, y}'
}
# The window with its frame as PNG: the frame that the window manager put
# around it, cut from the screen, with the window's own content laid over it
# (a grab of the screen may miss what a dialog drew). Tried again while the
# windows settle.
shot() {
  sleep 1
  local frame outer inner
  for _ in 1 2 3 4 5; do
    frame=$(xwininfo -tree -id "$1" 2>/dev/null | awk '/Parent window id/ {print $4}')
    if [ -z "$frame" ] || xwininfo -id "$frame" 2>/dev/null | grep -q "(the root window)"; then frame=$1; fi
    outer=$(geometry "$frame")
    inner=$(geometry "$1")
    if [ -n "$outer" ] && [ -n "$inner" ] && xwd -silent -root >"$work/screen.xwd" 2>/dev/null &&
       xwd -silent -id "$1" >"$work/window.xwd" 2>/dev/null; then
      local ox oy ix iy
      IFS=+ read -r _ ox oy <<<"$outer"
      IFS=+ read -r _ ix iy <<<"$inner"
      convert xwd:"$work/screen.xwd" -crop "$outer" +repage \
        xwd:"$work/window.xwd" -geometry "+$((ix - ox))+$((iy - oy))" -composite "$images/$2"
      echo "screenshots: docs/images/$2"
      return
    fi
    sleep 0.5
  done
  echo "screenshots: cannot take $2" >&2
  exit 1
}

mkdir -p "$images"
(cd "$program" && TMP="$work/tmp" TMPDIR="$work/tmp" LANG=C LC_ALL= LANGUAGE= QT_QPA_PLATFORM=xcb \
  exec ./korvanex >"$work/korvanex.log" 2>&1) &
pids+=($!)
main=$(window "^Korvanex ")
shot "$main" start.png

# "Transferdaten öffnen" (Ctrl+O): the file dialog starts in Transferdaten/.
xdotool windowactivate --sync "$main" key ctrl+o
dialog=$(window "ffnen$")
shot "$dialog" file-dialog.png
xdotool type --delay 10 "$program/Transferdaten/Lumetra Hbf.xml"
xdotool key Return
sleep 2
main=$(window "^Korvanex ")
shot "$main" main-window.png

# "KVX Ausgabe" -> "Gleis drucken" on track 1 (the first page).
xdotool windowactivate --sync "$main" key alt+k
sleep 0.5
xdotool key Return
print=$(window "^Vitrinen drucken f")
# The first showcase ticked: the check box of the list's first entry.
eval "$(xdotool getwindowgeometry --shell "$print")"
xdotool mousemove --window "$print" 20 38 click 1
shot "$print" print-dialog.png
# "als PDF drucken" (378, 235, 109 x 41 in the dialog), the folder typed in.
xdotool mousemove --window "$print" 432 255 click 1
folder=$(window "^Speicherort f")
xdotool windowactivate --sync "$folder" key ctrl+a
xdotool type --delay 10 "$program/PDF"
xdotool key Return
done=$(window "^Information$")
xdotool windowactivate --sync "$done" key Return
sleep 0.5
xdotool key Escape

pdf=$(find "$program/PDF" -name '*.pdf' | head -1)
[ -n "$pdf" ] || { echo "screenshots: no PDF was printed" >&2; cat "$work/korvanex.log" >&2; exit 1; }
pdftoppm -png -r 25 -f 1 -l 1 -singlefile "$pdf" "$work/poster"
cp "$work/poster.png" "$images/poster.png"
echo "screenshots: docs/images/poster.png ($(basename "$pdf"))"
