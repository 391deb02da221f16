#!/usr/bin/env bash
# Sets the machine up, builds everything and runs all tests (arguments go to
# ctest: `bash scripts/test.sh -L unit`). Every test must carry one label and
# a time limit; the run stops first when one does not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
python3 scripts/check_test_labels.py build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
