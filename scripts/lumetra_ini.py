#!/usr/bin/env python3
"""The sample settings file "Lumetra.ini" of the staged program folder.

resources/sample/Lumetra.ini.in is the template: Windows-1252, CR LF, with
@PROGRAM_DIR@ where the absolute program folder goes. Its section
REPORTSETTINGS holds the poster layout keys of src/settings/LayoutKeys.def,
the list that the settings object reads, in the same order.

  lumetra_ini.py keys
      prints the layout keys in read order.
  lumetra_ini.py update TEMPLATE
      rewrites section REPORTSETTINGS of the template: every key of the list
      in list order, with its group comment. Values already in the template
      are kept (that is where calibrated values live); keys that are new get
      a plausible value from the rules below. Run it after changing the list.
  lumetra_ini.py stage TEMPLATE OUTPUT PROGRAM_DIR
      writes the settings file of the program folder: the template's bytes
      with @PROGRAM_DIR@ replaced by the folder (with "/" at the end). Refuses
      a template whose layout keys are not those of the list.

Layout values are millimetres of the poster report (A0), except the train
start and the advances of the formation (POSITION_StartTrain_*,
KORREKTUR_WIN7_STARTTRAIN_*, TRAINSPLITTER_*_WIN7, KORREKTUR_FLUG and
_STADION), which are report pixels of the print zoom (9,45 per mm), the
legend positions and spacings, which are pixels of a 96-dpi layout, and the
font sizes (LOC_SHORT_SIZE, LOC_LONG_SIZE, ICON_SIZE_...), which are points.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEF_FILE = os.path.join(ROOT, "src", "settings", "LayoutKeys.def")
PLACEHOLDER = b"@PROGRAM_DIR@"
SECTION = "REPORTSETTINGS"
ENCODING = "cp1252"

ENTRY = re.compile(r'^\s*KVX_LAYOUT_(REAL|SCALED|TEXT|INT)\((\w+),\s*"([^"]*)"\)\s*$')
ICON_SLOT = re.compile(r"^\s*KVX_LAYOUT_ICON_SLOT\((\d+),\s*(\w+)\)\s*$")
REGIO_SLOT = re.compile(r"^\s*KVX_LAYOUT_REGIO_SLOT\((\w+),\s*(\d+),\s*(\w+)\)\s*$")
GROUP = re.compile(r"^//\s*(.+)$")


def layout_keys():
    """[(group comment or None, key)] in read order, expanded as the C++ macros do.

    Group comments are the "//" lines after the definitions of the slot
    macros; the head comment of the file comes before them."""
    with open(DEF_FILE, encoding="utf-8") as f:
        lines = f.read().split("\n")
    body = next(i for i, l in enumerate(lines) if l.startswith("#define KVX_LAYOUT_REGIO_SLOT"))
    keys = []
    group = None

    def add(*names):
        nonlocal group
        for name in names:
            keys.append((group, name))
            group = None

    for line in lines[body:]:
        m = ENTRY.match(line)
        if m:
            add(m.group(2))
            continue
        m = ICON_SLOT.match(line)
        if m:
            n, v = m.groups()
            add(f"ICON_TOP_POS{n}_{v}_SHAPE", f"ICON_LEFT_POS{n}_{v}_SHAPE",
                f"ICON_TOP_POS{n}_{v}_LABEL", f"ICON_LEFT_POS{n}_{v}_LABEL")
            continue
        m = REGIO_SLOT.match(line)
        if m:
            d, n, v = m.groups()
            add(f"ICON_REGIO_{d}_TOP_POS{n}_{v}_SHAPE", f"ICON_REGIO_{d}_LEFT_POS{n}_{v}_SHAPE",
                f"ICON_REGIO_{d}_TOP_POS{n}_{v}_LABEL", f"ICON_REGIO_{d}_LEFT_POS{n}_{v}_LABEL")
            continue
        m = GROUP.match(line)
        if m:
            group = m.group(1)
    return keys


# --- plausible values --------------------------------------------------------

# Cars: a long car 26.4 mm wide (1 mm per metre of car), a short one 13.2 mm;
# the second size set 18.4 and 9.4 mm. All symbols 9.5 mm high. A short car
# advances one column of the grid (13.6 mm, the section letters' step), a
# long one two, so every car stands under the section letter the grid shows.
FIXED = {
    "SIZE_Wagon_Long_HEIGHT": "9,5", "SIZE_Wagon_Long_WIDTH": "26,4",
    "SIZE_Wagon_Short_HEIGHT": "9,5", "SIZE_Wagon_Short_WIDTH": "13,2",
    "SIZE_Wagon_Long_WIDTH_Text": "26,4 m", "SIZE_Wagon_Short_WIDTH_Text": "13,2 m",
    "SIZE_Wagon_Long_WIDTH_XML": "0", "SIZE_Wagon_Short_WIDTH_XML": "0",
    "TRAINSPLITTER_SHORT": "13,6", "TRAINSPLITTER_LONG": "27,2",
    "TRAINSPLITTER_SHORT_WIN7": "128,52", "TRAINSPLITTER_LONG_WIN7": "257,04",
    "SIZE_Wagon_Long_HEIGHT_1": "9,5", "SIZE_Wagon_Long_WIDTH_1": "18,4",
    "SIZE_Wagon_Short_HEIGHT_1": "9,5", "SIZE_Wagon_Short_WIDTH_1": "9,4",
    "SIZE_Wagon_Long_WIDTH_1_Text": "18,4 m", "SIZE_Wagon_Short_WIDTH_1_Text": "9,4 m",
    "SIZE_Wagon_Long_WIDTH_1_XML": "1", "SIZE_Wagon_Short_WIDTH_1_XML": "1",
    "SIZE_Wagon_Long_DoubleStack_Half_WIDTH": "13", "SIZE_Wagon_Long_DoubleStack_Half2_WIDTH": "13",
    "SIZE_Wagon_Long_DoubleStack_Half2_LEFT": "13,4", "SIZE_Wagon_Short_DoubleStack_Half_WIDTH": "6,4",
    "SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1": "9", "POSITION_DoubleStack_TOP": "0",
    "POSITION_DoubleStack_HEIGHT": "1,2", "POSITION_Regio_TOP": "4,5", "POSITION_Regio_HEIGHT": "0,5",
    "TRAINSPLITTER_SHORT_1": "9,8", "TRAINSPLITTER_LONG_1": "18,8",
    "TRAINSPLITTER_SHORT_1_WIN7": "92,61", "TRAINSPLITTER_LONG_1_WIN7": "177,66",
    "POSITION_StartTrain_LEFT": "3118,5", "POSITION_StartTrain_TOP": "18,9",
    # the car number's white box, wide enough for three digits
    "ICON_WagonBackgroud_WIDTH": "7,6", "ICON_WagonBackgroud_Height": "4,6",
    "ICON_WagonBackgroud_WIDTH_SMALL": "7,6", "ICON_WagonBackgroud_Height_SMALL": "4,6",
    "ICON_HEIGHT": "4", "ICON_WIDTH": "4",
    # the not-daily mark "U" and the running-day text of a car, at its foot
    # after the class digit (the one or the other)
    "ICON_TOP_POS16_LONG_LABEL": "5,2", "ICON_LEFT_POS16_LONG_LABEL": "3", "ICON_SIZE_POS16_LONG_LABEL": "12",
    "ICON_TOP_POS17_LONG_LABEL": "6,3", "ICON_LEFT_POS17_LONG_LABEL": "3", "ICON_SIZE_POS17_LONG_LABEL": "7",
    "ICON_Width_POS17_LONG_LABEL": "15", "ICON_Height_POS17_LONG_LABEL": "3,2",
    "LOC_SHAPE_TOP_SHORT": "0", "LOC_SHAPE_LEFT_SHORT": "0",
    "LOC_LABEL_TOP_ARROW": "0,5", "LOC_LABEL_LEFT_ARROW": "2",
    "LOC_LABEL_TOP_SHORT": "0,3", "LOC_LABEL_LEFT_SHORT": "1", "LOC_LABEL_LEFT_SHORT_REGIO": "3",
    "LOC_SHORT_SIZE": "28", "LOC_SHAPE_TOP_LONG": "0", "LOC_SHAPE_LEFT_LONG": "0",
    "LOC_LABEL_TOP_LONG": "0,3", "LOC_LABEL_LEFT_LONG": "6", "LOC_LONG_SIZE": "28",
    "BACKGROUNDWAGON_SHAPE_TOP_SHORT": "0", "BACKGROUNDWAGON_SHAPE_LEFT_SHORT": "0",
    # the class digit at the foot of the car's left end, on cars of either width
    "BACKGROUNDWAGON_LABLE_TOP_LONG": "5,5", "BACKGROUNDWAGON_LABLE_LEFT_LONG": "0,4",
    "BACKGROUNDWAGON_SHAPE1_TOP_LONG": "0", "BACKGROUNDWAGON_SHAPE1_LEFT_LONG": "0",
    "BACKGROUNDWAGON_SHAPE2_TOP_LONG": "0", "BACKGROUNDWAGON_SHAPE2_LEFT_LONG": "13",
    "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG": "13,4", "BACKGROUNDWAGON_SHAPE_TOP_LONG": "0",
    "BACKGROUNDWAGON_SHAPE_LEFT_LONG": "0", "BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2": "9",
    "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2": "9,4",
    "WACONICON_COLOR_LABEL_TOP_POINT": "0,2", "WACONICON_COLOR_LABEL_TOP_POINT_C": "0,1",
    "WACONICON_COLOR_LABEL_TOP_POINT_C2": "0,1", "WACONICON_COLOR_LABEL_LEFT_POINT": "0,3",
    "WACONICON_COLOR_LABEL_LEFT_POINT_C": "0,1", "WACONICON_COLOR_LABEL_LEFT_POINT_C2": "0,1",
    "WACONICON_COLOR_LABEL_TOP_NOSMOKE": "0", "WACONICON_COLOR_LABEL_TOP_NOSMOKE_C": "0,1",
    "WACONICON_COLOR_LABEL_TOP_NOSMOKE_C2": "0,1", "WACONICON_COLOR_LABEL_LEFT_NOSMOKE": "0",
    "WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C": "0,1", "WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2": "0,1",
    "WAGONICON_SHAPE_TOP_SHORT": "0,44", "WAGONICON_SHAPE_LEFT_SHORT": "0,8",
    "WAGONICON_LABEL_TOP_SHORT": "0,3", "WAGONICON_LABEL_LEFT_SHORT": "0,8",
    # the number label (13,2 mm wide) centred on its white box
    "WAGONICON_NR_TOP_SHORT": "0,9", "WAGONICON_NR_LEFT_SHORT": "-2",
    "WAGONICON_SHAPE_TOP_LONG": "0,6", "WAGONICON_SHAPE_LEFT_LONG": "0,44",
    "WAGONICON_LABEL_TOP_LONG": "0,2", "WAGONICON_LABEL_LEFT_LONG": "0,1",
    "WAGONICON_NR_TOP_LONG": "1", "WAGONICON_NR_LEFT_LONG": "-2,3",
    "TRAIN_DEST_LABEL_TOP": "10", "TRAIN_DEST_LABEL_LEFT": "0,5",
    # legend: positions and spacings in 96-dpi pixels, boxes and line width in mm
    "INITIAL_POSITION_LEFT": "240", "INITIAL_POSITION_DOWN": "50", "IN_BETWEEN_SPACE": "45",
    "COLUMN_SPACE_RIGHT": "330", "COLUMN_SPACE_DOWN": "0",
    "WAGGON_LEGENDE_WIDTH": "10", "WAGGON_LEGENDE_HEIGHT": "5", "LANGUAGE_WIDTH": "70",
    "LINESPACE_TRAINTYPE": "26", "COLUMN_QUANTITY_TRAINTYPE": "20",
    "LINESPACE_WAGGONTYPE_ONE_LINE": "26", "LINESPACE_WAGGONTYPE_MULTI_LINE": "20",
    "COLUMN_QUANTITY_WAGGONTYPE": "20",
    "LINESPACE_SYMBOLTYPE_ONE_LINE": "26", "LINESPACE_SYMBOLTYPE_MULTI_LINE": "20",
    "COLUMN_QUANTITY_SYMBOLTYPE": "20",
    # section letters above and below the formation
    "SHAPE_POS_LEFT_UPPER": "0", "SHAPE_POS_TOP_UPPER": "98", "SHAPE_POS_LEFT_BOTTOM": "0",
    "SHAPE_POS_TOP_BOTTOM": "5,3", "LABEL_POS_LEFT_UPPER": "3,6", "LABEL_POS_TOP_UPPER": "99,6",
    "LABEL_POS_LEFT_BOTTOM": "3,6", "LABEL_POS_TOP_BOTTOM": "6,9",
    "KORREKTUR_STADION": "5", "KORREKTUR_FLUG": "5",
    "KORREKTUR_WIN7_STARTTRAIN_TOP": "0", "KORREKTUR_WIN7_STARTTRAIN_LEFT": "0",
    "LABEL_Logo_Bahn_Top": "10", "LABEL_Logo_Bahn_Left": "925",
    "LABEL_Logo_Bahn_Height": "60", "LABEL_Logo_Bahn_Width": "90",
}

# Boxes of the pictogram slots (top, left of the 4 mm white box) by variant
# and slot; none overlaps another or the car number's box (0,5 to 8,1 mm,
# the number's frame to 8,6 mm). One-deck cars: a row of boxes right of the
# car number; short cars have two rows, and slots 3 to 6 serve a car with a
# number.
SLOT_BOXES = {
    "SHORT": {1: (0.6, 0.5), 2: (0.6, 4.7), 3: (5.3, 0.5), 4: (5.3, 4.7), 5: (5.3, 8.9), 6: (0.6, 8.9)},
    "SHORT18": {1: (2.2, 0.6), 2: (2.2, 4.8), 3: (2.2, 9.0), 4: (2.2, 13.2)},
    "LONG": {1: (2.2, 8.8), 2: (2.2, 13.0), 3: (2.2, 17.2), 4: (2.2, 21.4)},
}
# Two-deck cars: the upper deck above POSITION_Regio_TOP, right of the car
# number (its first place is the double-deck letter's, which gives way to
# the number); the lower one below the number, right of the class digit.
REGIO_TOPS = {"TOP": 0.2, "BOTTOM": 5.3}
REGIO_LEFTS = {
    ("TOP", "SHORT"): [0.6, 8.9, 0.6, 8.9],
    ("TOP", "SHORT18"): [0.6, 8.8, 13.0, 4.7],
    ("TOP", "LONG"): [8.8, 13.0, 17.2, 21.4],
    ("BOTTOM", "SHORT"): [0.6, 4.8, 0.6, 4.8],
    ("BOTTOM", "SHORT18"): [2.55, 6.5, 10.45, 14.4],
    ("BOTTOM", "LONG"): [2.8, 7.0, 11.2, 15.4],
}
# The letter's ink (13 points, 3,7 mm) centred in its box.
LABEL_OFFSET = (-0.2, -0.3)

SLOT_KEY = re.compile(r"^ICON_(?:REGIO_(TOP|BOTTOM)_)?(TOP|LEFT)_POS(\d+)_(SHORT18|SHORT|LONG)_(SHAPE|LABEL)$")


def decimal(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text.replace(".", ",")


def plausible_value(key):
    if key in FIXED:
        return FIXED[key]
    m = SLOT_KEY.match(key)
    if m:
        deck, coord, n, variant, part = m.groups()
        n = int(n)
        if deck:
            top, left = REGIO_TOPS[deck], REGIO_LEFTS[(deck, variant)][n - 1]
        else:
            top, left = SLOT_BOXES[variant][n]
        if part == "LABEL":
            top, left = top + LABEL_OFFSET[0], left + LABEL_OFFSET[1]
        return decimal(top if coord == "TOP" else left)
    # The corrections that nothing reads.
    return "0"


# --- the template --------------------------------------------------------------

def read_template(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode(ENCODING).split("\r\n")


def section_range(lines, name):
    """(index of the header, index after the section's last line)."""
    start = None
    for i, line in enumerate(lines):
        t = line.strip()
        if t.startswith("[") and "]" in t:
            if start is not None:
                return start, i
            if t[1:t.index("]")].strip().lower() == name.lower():
                start = i
    if start is None:
        raise SystemExit(f"lumetra_ini: the template has no section [{name}]")
    return start, len(lines)


def key_values(lines):
    result = {}
    for line in lines:
        t = line.strip()
        if not t or t.startswith(";") or "=" not in t:
            continue
        key, value = t.split("=", 1)
        result.setdefault(key.strip(), value.strip())
    return result


def update(path):
    lines = read_template(path)
    start, end = section_range(lines, SECTION)
    old = key_values(lines[start + 1:end])
    keys = layout_keys()
    names = [k for _, k in keys]
    body = [f"DYN_LABEL_COUNT={old.get('DYN_LABEL_COUNT', '40')}"]
    for group, key in keys:
        if group:
            body.append(f"; {group}")
        body.append(f"{key}={old.get(key, plausible_value(key))}")
    extra = [k for k in old if k not in names and k != "DYN_LABEL_COUNT"]
    for key in extra:
        print(f"lumetra_ini: keeping {key}, which the program does not read", file=sys.stderr)
        body.append(f"{key}={old[key]}")
    body.append("")
    lines[start + 1:end] = body
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode(ENCODING))
    print(f"lumetra_ini: {len(names)} layout keys in {path}")


def check(path):
    lines = read_template(path)
    start, end = section_range(lines, SECTION)
    found = [l.split("=", 1)[0].strip() for l in lines[start + 1:end]
             if "=" in l and not l.strip().startswith(";")]
    wanted = ["DYN_LABEL_COUNT"] + [k for _, k in layout_keys()]
    if found[:len(wanted)] != wanted:
        missing = [k for k in wanted if k not in found]
        raise SystemExit(f"lumetra_ini: [{SECTION}] of {path} does not match src/settings/LayoutKeys.def "
                         f"(missing: {missing[:5]}...); run: scripts/lumetra_ini.py update {path}")


def stage(template, output, program_dir):
    check(template)
    folder = program_dir.replace("\\", "/")
    if not folder.endswith("/"):
        folder += "/"
    try:
        folder_bytes = folder.encode(ENCODING)
    except UnicodeEncodeError:
        raise SystemExit(f"lumetra_ini: the folder {folder} cannot be written in Windows-1252")
    with open(template, "rb") as f:
        data = f.read()
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data.replace(PLACEHOLDER, folder_bytes))
    os.replace(tmp, output)


def main(argv):
    if len(argv) == 2 and argv[1] == "keys":
        for _, key in layout_keys():
            print(key)
    elif len(argv) == 3 and argv[1] == "update":
        update(argv[2])
    elif len(argv) == 5 and argv[1] == "stage":
        stage(argv[2], argv[3], argv[4])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
