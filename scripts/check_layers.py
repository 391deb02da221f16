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

# The variables below the shell that live as long as the process, each with
# the reason it is no member of an object: a station's data never (that
# belongs to the station or its objects, and a value one library computes is
# handed to the next); the process services above, the machine's fonts, the
# one event loop and libraries that allow one state per process, memos of
# answers that are the same for every station, and the seams tests turn.
# Keyed by file (below src/) and name; docs/layers.md names each of them.
SERVICE = "the state of a process service listed in SERVICES, owned by its scoped owner"
MACHINE_FONTS = "the fonts of the machine, the same for every station"
TEST_SEAM = "a seam a test turns (and puts back), no data of a station"
PURE_MEMO = ("a memo of an answer made of its arguments alone, the same for every station; "
             "it holds copies of texts, no pointer into a station")
STATE = {
    # platform
    "platform/Application.cpp: g_processing":
        "the one event loop of the process: a step that lets it run is not entered again",
    "platform/Application.cpp: lastTurn": "the one event loop of the process: when it last ran",
    "platform/Environment.cpp: o": TEST_SEAM + " (the clock and the screen)",
    "platform/FileFaults.cpp: armed": TEST_SEAM + " (the disk faults)",
    "platform/FontMap.cpp: map": SERVICE,
    "platform/FontMap.cpp: recent": SERVICE + " (its last answers, each thread its own)",
    "platform/FontMap.cpp: next": SERVICE + " (its last answers, each thread its own)",
    "platform/Ghostscript.cpp: g_running": "libgs runs one instance per process: the run under way",
    "platform/Ghostscript.cpp: around": TEST_SEAM + " (what a run of libgs is wrapped in)",
    "platform/IniFile.cpp: stores":
        "every IniFile on one path shares one store, whoever holds it, so that no holder overwrites another",
    "platform/Language.cpp: g_catalogue": "Qt's German catalogue is loaded once into the one application",
    "platform/PictureCache.cpp: cache": "pictures of the graphic library's files by path and time, "
        "the same for every station; bounded, read again when the file changes",
    "platform/TextMeasure.cpp: measure": SERVICE,
    "platform/TextMeasure.cpp: known": SERVICE + " (its last widths, each thread its own)",
    "platform/Ui.cpp: g_ui": "the one user of the process: every box goes through it; tests put in their own",
    "platform/Ui.cpp: qtUi": "the one user of the process: the Qt boxes, when no other Ui is set",
    "platform/XmlParser.cpp: once": "libxml2 is set up once per process",
    "platform/ZipArchive.cpp: limits": TEST_SEAM + " (the unpacking limits)",
    "platform/report/RasterWriter.cpp: cache": MACHINE_FONTS + " (the glyphs of each font file)",
    # settings
    "settings/VLConfigurationData.cpp: installed": SERVICE,
    "settings/VLConfigurationData.cpp: text": SERVICE + " (its last error)",
    "settings/VLConfigurationData.cpp: global": SERVICE + " (the global settings file)",
    "settings/VLConfigurationData.cpp: fallback": SERVICE + " (the owner of a run without one)",
    "settings/VLConfigurationData.cpp: PathsValid": SERVICE,
    "settings/VLConfigurationData.cpp: SettingsFile": SERVICE,
    "settings/VLConfigurationData.h: PathsValid": SERVICE,
    "settings/VLConfigurationData.h: SettingsFile": SERVICE,
    "settings/VLErrorManagement.cpp: installed": SERVICE,
    "settings/VLErrorManagement.cpp: fallback": SERVICE + " (the owner of a run without one)",
    # document
    "document/ItemText.h: pool_": "the texts of formation items, shared by every item of every station "
        "by count: each text is freed with its last holder",
    "document/ItemWidth.cpp: table": "the drawing widths in use, a handful of values shared by every item "
        "of every station; holds numbers only",
    "document/RawTextPool.h: blocks": "the store of the texts the transfer reader keeps for good, shared "
        "by the strings of every station read (bounded)",
    "document/RawTextPool.h: free": "the store of the texts the transfer reader keeps for good: its room left",
    "document/RawTextPool.h: pool": PURE_MEMO + " (the transfer reader's pooled texts)",
    "document/VLClassVitrineData.cpp: print": "the graphic library's print table, the same for every "
        "station; read again when the file changes",
    "document/VLClassVitrineData.cpp: dimensions": "the graphic library's dimension table, the same for "
        "every station; read again when the file changes",
    "document/VLDataToGrid.cpp: table": PURE_MEMO + " (one shared copy of a cell text)",
    "document/VLDataToGrid.cpp: made": PURE_MEMO + " (the font tags, the head and arrow cells)",
    "document/VLDataToGrid.cpp: memo": PURE_MEMO + " (the car cells, the cell texts)",
    "document/VLWaggon.cpp: itemBlocks": "the memory the formation items of every station are carved from; "
        "holds no item's data, and gives a block back when its last item goes",
    # transfer
    "transfer/VLXML_Handle.cpp: maxFileBytes": TEST_SEAM + " (the largest transfer file read)",
    "transfer/VLXML_Handle.cpp: maxTracks": TEST_SEAM + " (the most tracks a transfer file holds)",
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


# Comments, string and character literals blanked (newlines kept), so that
# braces and keywords in them count for nothing.
LEXEME = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank_text(text):
    def blank(match):
        return "".join(c if c == "\n" else " " for c in match.group())
    code = LEXEME.sub(blank, text)
    # Preprocessor lines are no declarations.
    return re.sub(r"^[ \t]*#[^\n]*(?:\\\n[^\n]*)*", lambda m: "\n" * m.group().count("\n"), code, flags=re.M)


def top_level(text):
    """The text with what stands in parentheses left out and operator names
    blanked: a "=" left there is an initializer's (not a default argument's
    nor an operator's)."""
    text = re.sub(r"\boperator\s*(?:\(\)|[^\w\s(]+)", "operator", text)
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"\([^()]*\)", "()", text)
    return text


def is_function_head(head):
    """A statement head followed by a body: a function (or lambda) when it
    ends in its parameter list, a qualifier or a trailing return type."""
    head = re.sub(r"\s+", " ", head).strip()
    head = re.sub(r"(?:\s*\b(?:const|noexcept|override|final|volatile|mutable)\b(?:\([^()]*\))?|\s*&&?)*$", "", head)
    head = re.sub(r"\s*->\s*[\w:<>,*& ]+$", "", head)
    # A constructor's initializer list.
    head = re.sub(r"\)\s*:(?!:).*$", ")", head)
    return head.endswith(")")


def state_declarations(text):
    """The variables of a source that hold state for the whole process: at
    namespace scope (globals, in an unnamed namespace or not), and static
    ones in a class or a function, thread_local ones too. Each as (line,
    name, where): where is "global", "member" or "local". Const and
    constexpr ones hold no state and are left out; a const pointer to
    something that can change is state."""
    code = blank_text(text)
    found = []
    # The scopes open: "namespace", "class" or "function".
    scopes = []
    start = 0  # where the statement being read began
    i = 0
    n = len(code)

    def scope():
        return scopes[-1] if scopes else "namespace"

    def skip_block(j):
        depth = 0
        while j < n:
            if code[j] == "{":
                depth += 1
            elif code[j] == "}":
                depth -= 1
                if depth == 0:
                    return j + 1
            j += 1
        return n

    def consider(begin, end):
        statement = code[begin:end]
        kind = scope()
        decl = statement.strip()
        if not decl:
            return
        line = code.count("\n", 0, begin + len(statement) - len(statement.lstrip())) + 1
        variable = declared_variable(decl, kind)
        if variable:
            found.append((line, variable[0], variable[1]))

    while i < n:
        c = code[i]
        if c == ";":
            consider(start, i)
            start = i + 1
        elif c == "{":
            flat = re.sub(r"\s+", " ", code[start:i]).strip()
            top = top_level(flat)
            keyword = re.search(r"\b(namespace|class|struct|union|enum)\b", top)
            if scope() == "function":
                # Inside a function: blocks, lambdas and initializers alike
                # open a scope of the function.
                scopes.append("function")
                start = i + 1
            elif "=" in top:
                # An initializer: part of the statement.
                i = skip_block(i)
                continue
            elif flat.startswith("extern") or keyword and keyword.group(1) == "namespace":
                scopes.append("namespace")
                start = i + 1
            elif keyword and keyword.group(1) == "enum":
                i = skip_block(i)
                start = i
                continue
            elif keyword and not is_function_head(flat):
                scopes.append("class")
                start = i + 1
            elif is_function_head(flat):
                scopes.append("function")
                start = i + 1
            else:
                # A variable made with braces ("Type name{...}").
                i = skip_block(i)
                continue
        elif c == "}":
            if scopes:
                scopes.pop()
            start = i + 1
        i += 1
    return found


NOT_VARIABLE = re.compile(r"^(?:using|typedef|friend|template|return|namespace|class|struct|union|enum|"
                          r"static_assert|goto|break|continue|case|default|public|private|protected|"
                          r"Q_OBJECT|Q_\w+|delete|throw|co_return)\b")


def declared_variable(decl, kind):
    """The name of the variable a statement declares that holds state for
    the process, and where it is; None for anything else (functions, types,
    locals that are not static, const ones)."""
    decl = re.sub(r"\s+", " ", decl).strip()
    decl = re.sub(r"\boperator\s*(?:\(\)|[^\w\s(]+)", "operator", decl)
    decl = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", decl)
    decl = re.sub(r"^\[\[[^\]]*\]\]\s*", "", decl)
    if not decl or NOT_VARIABLE.match(decl) or decl.startswith("extern \"C\""):
        return None
    words = set(re.findall(r"\b\w+\b", decl.split("=")[0]))
    if kind in {"function", "class"} and not words & {"static", "thread_local"}:
        return None
    # The declaration up to its initializer.
    head = re.split(r"\s*=|\{", decl, maxsplit=1)[0].strip()
    previous = None
    while previous != head:
        previous = head
        head = re.sub(r"<[^<>;{}]*>", "<>", head)
    if "(" in head:
        # A function, or a variable made by a constructor call: a name and
        # a type before the parenthesis, and inside it no parameter types.
        before, _, inside = head.partition("(")
        if not re.fullmatch(r"[\w:<>,*& ]+\s[\w*&]*\w+\s*", before + " ") or re.search(
                r"\b(?:const|int|bool|double|void|char|unsigned|long|QString|std)\b|&|\w[\s*&]+\w", inside) \
                or head.endswith(")") and re.search(r"\)\s*(?:const|noexcept|override)", head) \
                or not inside.strip(") ") and kind != "function":
            return None
        if kind == "function" and not inside.strip(") "):
            return None
        head = before
    head = re.sub(r"\[[^\]]*\]", "", head).strip()
    match = re.search(r"(\w+)\s*$", head)
    if not match:
        return None
    name = match.group(1)
    kind_words = head[: match.start()]
    if not re.search(r"\w", kind_words.replace("static", "").replace("inline", "").replace("thread_local", "")
                     .replace("constinit", "")):
        return None
    if re.search(r"\bconstexpr\b", kind_words):
        return None
    if "*" in kind_words or "&" in kind_words:
        # A pointer is state unless what it points to is const; a reference
        # is as const as what it refers to.
        pointee = re.split(r"[*&]", kind_words, maxsplit=1)[0]
        if re.search(r"\bconst\b", pointee):
            return None
    elif re.search(r"\bconst\b", kind_words):
        return None
    if re.search(r"\boperator\b", kind_words) or "::" in name:
        return None
    where = {"namespace": "global", "class": "member", "function": "local"}[kind]
    return name, where


def state_faults(root, listed):
    """Variables below the shell that hold state for the whole process and
    are not listed with their reason."""
    faults = []
    for path, folder, text in sources(root):
        if folder not in BELOW_SHELL:
            continue
        where = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        key_file = path.relative_to(root).as_posix()
        for line, name, kind in state_declarations(text):
            if f"{key_file}: {name}" in listed:
                continue
            what = {"global": "a global variable", "member": "a static data member",
                    "local": "a static local variable"}[kind]
            faults.append(f"{where}:{line}: {what} {name} below the shell: make it a member of the object it "
                          f"serves, or list it with its reason in STATE of scripts/check_layers.py and in "
                          f"docs/layers.md")
    return faults


def stale_state(root, listed, doc_text):
    """Entries of the list that name nothing any more, or that the layers'
    page does not name."""
    present = set()
    for path, folder, text in sources(root):
        if folder in BELOW_SHELL:
            key_file = path.relative_to(root).as_posix()
            present |= {f"{key_file}: {name}" for _, name, _ in state_declarations(text)}
    faults = [f"scripts/check_layers.py: STATE lists {key}, which is no longer in src/"
              for key in sorted(set(listed) - present)]
    for key in sorted(listed):
        file, name = key.split(": ")
        if not re.search(r"`%s`[^\n]*`%s`|`%s`[^\n]*`%s`" % (re.escape(file), re.escape(name),
                                                                re.escape(name), re.escape(file)), doc_text):
            faults.append(f"docs/layers.md: names no `{file}` with `{name}` on one line (STATE lists it)")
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
    faults += state_faults(SRC, STATE)
    faults += stale_state(SRC, STATE, (ROOT / "docs" / "layers.md").read_text(encoding="utf-8"))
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
