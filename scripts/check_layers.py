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

It also keeps the state of the program owned and each class in one library:
below the shell no new process-wide instance (a static Instance()) nor
extern variable besides the few services listed in SERVICES; nowhere a
global pointer to a dialog or window; and every member function of a class
defined in the folder that holds the class's header.

Widgets belong to the platform (its grid and page control), to the shell,
and to the dialogs of showcases and poster: no header of settings, document
or transfer includes a QtWidgets header or names a QtWidgets class, and a
header of showcases or poster does so only where it declares a dialog.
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

# The folders whose objects are owned and handed on: the shell's main window
# owns the station and its dialogs, and nothing below it may hold state for
# the whole process except these services.
BELOW_SHELL = {"platform", "settings", "document", "transfer", "showcases", "poster"}
SERVICES = {
    # The settings object and the error log: one per run, owned by main()
    # (each test owns its own), reached by everything.
    "VLConfigurationData",
    "VLErrorManagement",
    # The platform's font map and its one text measure: the fonts of the
    # machine, the same for every station.
    "FontMap",
    "TextMeasure",
}

STATIC_INSTANCE = re.compile(r"^\s*static\b[^;(]*\bInstance\s*\(", re.M)
EXTERN_VARIABLE = re.compile(r'^\s*extern\s+(?!"C")[^;(]*;', re.M)
CLASS_HEAD = re.compile(r"^(?:class|struct)\s+(\w+)\b[^;]*?(?::\s*([^{]*))?\{", re.M)
# A definition at the start of a line: "Type Class::member(" or
# "Class::Class(" / "Class::~Class(", also a static data member.
MEMBER_DEFINITION = re.compile(r"^(?![#/ \t}])(?!(?:class|struct|using|namespace)\b)[^=;(]*?\b(\w+)::~?\w+\s*(?:\(|=|;|\{)", re.M)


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


def sources(root):
    for path in sorted(root.rglob("*")):
        if path.suffix in {".h", ".cpp"} and len(path.relative_to(root).parts) >= 2:
            yield path, path.relative_to(root).parts[0], path.read_text(encoding="utf-8", errors="replace")


def class_folders(root):
    """Each class of a header with the folder of the header, and its bases."""
    folders, bases = {}, {}
    for path, folder, text in sources(root):
        if path.suffix != ".h":
            continue
        for match in CLASS_HEAD.finditer(text):
            folders.setdefault(match.group(1), folder)
            bases[match.group(1)] = set(re.findall(r"\w+", match.group(2) or ""))
    return folders, bases


def window_classes(bases):
    """The dialogs and windows: classes that derive from a Qt window class,
    and the forms by their name (the poster's report form is no widget)."""
    windows = {"QDialog", "QMainWindow", "QDockWidget", "QWizard"}
    windows |= {name for name in bases if re.fullmatch(r"T\w*Form\w*", name)}
    grown = True
    while grown:
        grown = False
        for name, its in bases.items():
            if name not in windows and its & windows:
                windows.add(name)
                grown = True
    return windows


def ownership_faults(root):
    """Process-wide state below the shell, global window pointers anywhere,
    member functions defined outside their class's folder."""
    folders, bases = class_folders(root)
    windows = window_classes(bases)
    pointer = re.compile(
        r"^(?:static\s+|inline\s+|extern\s+)*(?:QPointer<\s*(\w+)\s*>|(\w+)\s*\*)\s*\w+\s*(?:=[^;]*)?;", re.M)
    faults = []
    for path, folder, text in sources(root):
        where = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        lines = text.splitlines()

        def at(offset):
            return text.count("\n", 0, offset) + 1

        if folder in BELOW_SHELL:
            for match in STATIC_INSTANCE.finditer(text):
                owner = enclosing_class(lines, at(match.start()))
                if owner not in SERVICES:
                    faults.append(f"{where}:{at(match.start())}: a process-wide Instance() of {owner or '?'} "
                                  f"below the shell; hand the object on instead")
            for match in EXTERN_VARIABLE.finditer(text):
                faults.append(f"{where}:{at(match.start())}: an extern variable below the shell")
        for match in pointer.finditer(text):
            name = match.group(1) or match.group(2)
            if name in windows:
                faults.append(f"{where}:{at(match.start())}: a global pointer to the dialog {name}; "
                              f"let its owner keep it, or make it where it is shown")
        if path.suffix == ".cpp":
            for match in MEMBER_DEFINITION.finditer(text):
                name = match.group(1)
                home = folders.get(name)
                if home and home != folder:
                    faults.append(f"{where}:{at(match.start())}: {folder}/ defines a member of {name}, "
                                  f"whose header is in {home}/")
    return faults


# The folders whose headers name no widget at all, and those where only the
# headers of their own dialogs do.
NO_WIDGETS = {"settings", "document", "transfer"}
DIALOG_WIDGETS = {"showcases", "poster"}
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def qt_widget_classes():
    """The class names of the QtWidgets module: its headers named as classes
    (QComboBox, QWidget, QApplication, ...), as the installed Qt has them."""
    for tool in (["qtpaths6", "--query", "QT_INSTALL_HEADERS"], ["qmake6", "-query", "QT_INSTALL_HEADERS"]):
        try:
            out = subprocess.run(tool, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        folder = pathlib.Path(out) / "QtWidgets"
        if folder.is_dir():
            return {p.name for p in folder.iterdir() if re.fullmatch(r"Q[A-Za-z0-9]+", p.name)}
    sys.exit("check_layers.py: the QtWidgets headers were not found (qtpaths6, qmake6); run scripts/setup.sh")


def widget_faults(root, widget_classes):
    """Headers below the shell that include a QtWidgets header or name one of
    its classes where no widget belongs."""
    _, bases = class_folders(root)
    windows = window_classes(bases)
    names = re.compile(r"\b(%s)\b" % "|".join(sorted(widget_classes, key=len, reverse=True)))
    include = re.compile(r"^\s*#\s*include\s*<(QtWidgets(?:/\w+)?|\w+)>", re.M)
    faults = []
    for path, folder, text in sources(root):
        if path.suffix != ".h" or folder not in NO_WIDGETS | DIALOG_WIDGETS:
            continue
        if folder in DIALOG_WIDGETS and any(m.group(1) in windows for m in CLASS_HEAD.finditer(text)):
            continue
        where = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        code = COMMENT.sub(lambda m: "\n" * m.group().count("\n"), text)
        lines, included, named = [], [], []
        for match in include.finditer(code):
            header = match.group(1)
            if header.startswith("QtWidgets") or header in widget_classes:
                lines.append(code.count("\n", 0, match.start()) + 1)
                included.append(f"<{header}>")
        for match in names.finditer(code):
            if not include.match(code, code.rfind("\n", 0, match.start()) + 1):
                lines.append(code.count("\n", 0, match.start()) + 1)
                named.append(match.group(1))
        if lines:
            what = [f"includes {', '.join(dict.fromkeys(included))}"] if included else []
            what += [f"names {', '.join(dict.fromkeys(named))}"] if named else []
            owners = "grid and page control" + (" and the dialogs" if folder in DIALOG_WIDGETS else "")
            faults.append(f"{where}:{min(lines)}: {folder}/ {' and '.join(what)}; widgets belong to the shell, "
                          f"the platform's {owners}")
    return faults


def enclosing_class(lines, number):
    """The class whose body holds the line (by the last class head above it)."""
    for line in reversed(lines[: number - 1]):
        match = re.match(r"(?:class|struct)\s+(\w+)", line)
        if match:
            return match.group(1)
    return None


def main():
    faults = include_faults(SRC, BELOW, "") + include_faults(ROOT / "tests", TEST_BELOW, "tests/")
    faults += ownership_faults(SRC)
    faults += widget_faults(SRC, qt_widget_classes())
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
