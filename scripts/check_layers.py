#!/usr/bin/env python3
"""Fails when a source folder includes a header of a folder above it.

The folders of src/ are layers, each built as its own library and linked in
one direction only:

    platform <- settings <- document <- transfer, showcases, poster <- shell

A file may include headers of its own folder and of the folders below it.
transfer, showcases and poster stand side by side: none of them includes
another. Tests, benchmarks and tools stand above everything.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

# What each folder may include besides itself.
BELOW = {
    "platform": set(),
    "settings": {"platform"},
    "document": {"platform", "settings"},
    "transfer": {"platform", "settings", "document"},
    "showcases": {"platform", "settings", "document"},
    "poster": {"platform", "settings", "document"},
    "shell": {"platform", "settings", "document", "transfer", "showcases", "poster"},
    "tools": {"platform", "settings", "document", "transfer", "showcases", "poster", "shell"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z]+)/[^"]+"', re.M)


def main():
    faults = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        parts = path.relative_to(SRC).parts
        if len(parts) < 2:
            continue
        folder = parts[0]
        allowed = BELOW.get(folder)
        if allowed is None:
            faults.append(f"{path.relative_to(ROOT)}: folder {folder} has no place in the layers")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target != folder and target in BELOW and target not in allowed:
                faults.append(f"{path.relative_to(ROOT)}:{number}: {folder}/ includes {target}/ above it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
