#!/usr/bin/env python3
"""Checks that every test of a build directory carries exactly one of the
suite's labels and a time limit, so that `ctest -L <label>` leaves no test
out and no test can hang a run. scripts/test.sh runs it before the tests.

    python3 scripts/check_test_labels.py build
"""
import json
import subprocess
import sys

LABELS = {"unit", "gui", "poster", "fuzz"}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    faults = []
    tests = json.loads(listing)["tests"]
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        labels = [label for label in properties.get("LABELS", []) if label in LABELS]
        if len(labels) != 1:
            faults.append(f"{test['name']}: labels {properties.get('LABELS', [])}, "
                          f"wants exactly one of {sorted(LABELS)}")
        if not properties.get("TIMEOUT"):
            faults.append(f"{test['name']}: no TIMEOUT")
    for fault in faults:
        print(f"check_test_labels: {fault}", file=sys.stderr)
    if faults:
        return 1
    print(f"check_test_labels: all {len(tests)} tests have one label and a time limit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
