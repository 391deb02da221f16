#!/usr/bin/env bash
# Sets the machine up, builds the program, stages the sample program folder
# and starts Korvanex there. Without a display it runs under Xvfb.
# Only the program and what its folder needs are built (the sample station,
# fonts, library); the tests and benchmarks wait for scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh korvanex
program=build/program/korvanex
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found - starting Korvanex under Xvfb (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
