#!/usr/bin/env python3
"""Fails when a source folder includes a header of a folder above it.

The folders of src/ are layers, each built as its own library and linked in
one direction only:

    platform <- settings <- document <- transfer, showcases, poster <- shell

A file may include headers of its own folder and of the folders below it.
transfer, showcases and poster stand side by side: none of them includes
another. Tests, benchmarks and tools stand above everything.

    python3 scripts/check_layers.py              the include lines of src/
    python3 scripts/check_layers.py --objects B  besides, the object files of
        the build folder B: no object of a folder may need a symbol that only
        a folder above it defines (a member function defined upward, say)
"""
import collections
import pathlib
import re
import subprocess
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


def symbols(obj):
    """The symbols an object file defines and those it needs, in one reading."""
    out = subprocess.run(["nm", "--format=posix", str(obj)], capture_output=True, text=True, check=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        if fields[1] in {"U", "w", "v"}:
            if fields[1] == "U":
                needed.add(fields[0])
        else:
            defined.add(fields[0])
    return defined, needed


def object_faults(build):
    """Objects of each folder, found as CMake places them (<target>.dir/<folder>/...)."""
    objects = collections.defaultdict(list)
    for obj in pathlib.Path(build).rglob("*.o"):
        parts = obj.parts
        for i, part in enumerate(parts[:-1]):
            if not part.endswith(".dir") or "src" not in parts[:i]:
                continue
            # A folder's library (its moc objects too), or the folder's
            # sources inside a library of several.
            target = part[: -len(".dir")].removeprefix("korvanex_")
            if target in BELOW:
                objects[target].append(obj)
            elif i + 1 < len(parts) - 1 and parts[i + 1] in BELOW:
                objects[parts[i + 1]].append(obj)
            break
    read = {obj: symbols(obj) for objs in objects.values() for obj in objs}
    defined_in = collections.defaultdict(set)
    for folder, objs in objects.items():
        for obj in objs:
            for name in read[obj][0]:
                defined_in[name].add(folder)
    faults = []
    for folder, objs in sorted(objects.items()):
        allowed = BELOW[folder] | {folder}
        for obj in sorted(objs):
            for name in sorted(read[obj][1]):
                where = defined_in.get(name)
                if where and not (where & allowed):
                    shown = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout.strip()
                    faults.append(f"{obj.name} ({folder}/) needs {shown} of {', '.join(sorted(where))}/")
    return faults


# The tests of a folder link that folder's library and those below it; their
# shared support stands on the document.
TEST_BELOW = dict(BELOW, common={"platform", "settings", "document"})


def include_faults(root, below, what):
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        parts = path.relative_to(root).parts
        if len(parts) < 2 or parts[0] in {"fixtures", "helpers"}:
            continue
        folder = parts[0]
        allowed = below.get(folder)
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
                faults.append(f"{path.relative_to(ROOT)}:{number}: {what}{folder}/ includes {target}/ above it")
    return faults


def main():
    faults = include_faults(SRC, BELOW, "") + include_faults(ROOT / "tests", TEST_BELOW, "tests/")
    if len(sys.argv) == 3 and sys.argv[1] == "--objects":
        faults += object_faults(sys.argv[2])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} dependencies against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
