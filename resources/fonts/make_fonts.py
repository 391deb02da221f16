#!/usr/bin/python3
"""Builds the pictogram fonts from pictograms.py.

  make_fonts.py --ttf ZR.ttf --pfa REVIVoraza.pfa

ZR.ttf is the screen font "ZR" (TrueType) that the grids and the report use;
REVIVoraza.pfa is the same drawing as a Type 1 font "/REVIVoraza" in the
printable-ASCII .pfa form (eexec-encrypted, hex), for insertion into
PostScript files. Needs fontTools (Debian: python3-fonttools) for the TrueType
face; the Type 1 face is written by this script itself.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictograms  # noqa: E402


# --- outlines ---------------------------------------------------------------

def _points(contour):
    pts = []
    for seg in contour:
        pts.extend(seg[1:])
    return pts


def _area(contour):
    pts = _points(contour)
    a = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        a += x0 * y1 - x1 * y0
    return a / 2


def _reverse(contour):
    """The same closed contour run the other way round."""
    # Collect (start, segment) pairs, then walk them backwards.
    start = contour[0][1]
    segs = []
    cur = start
    for seg in contour[1:]:
        segs.append((cur, seg))
        cur = seg[-1]
    if cur != start:
        segs.append((cur, ("L", start)))
    out = [("M", start)]
    for begin, seg in reversed(segs):
        if seg[0] == "L":
            out.append(("L", begin))
        else:
            out.append(("C", seg[2], seg[1], begin))
    # The last segment ends at start again: drop a degenerate closing line.
    if out[-1][0] == "L" and out[-1][1] == start:
        out.pop()
    return out


def _rounded(contour):
    return [(seg[0],) + tuple((int(round(p[0])), int(round(p[1]))) for p in seg[1:]) for seg in contour]


def outlines(shapes):
    """Contours with outer contours anticlockwise and holes clockwise (y up)."""
    result = []
    for contour, hole in shapes:
        c = _rounded(contour)
        if (_area(c) > 0) == hole:
            c = _reverse(c)
        result.append(c)
    return result


def glyph_table():
    """(char, glyph name, contours) for every glyph, in a stable order."""
    rows = []
    for char in sorted(pictograms.GLYPHS):
        name, _meaning, shapes = pictograms.GLYPHS[char]
        rows.append((char, name, outlines(shapes)))
    return rows


def bounds(rows):
    xs, ys = [], []
    for _c, _n, contours in rows:
        for c in contours:
            for x, y in _points(c):
                xs.append(x)
                ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


# --- TrueType -----------------------------------------------------------------

def write_ttf(path, rows):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.reverseContourPen import ReverseContourPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    order = [".notdef", "space"] + [name for _c, name, _o in rows]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {0x20: "space"}
    cmap.update({ord(c): name for c, name, _o in rows})
    fb.setupCharacterMap(cmap)

    glyphs = {}
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((600, 700)); pen.lineTo((600, 0)); pen.closePath()
    pen.moveTo((150, 50)); pen.lineTo((550, 50)); pen.lineTo((550, 650)); pen.lineTo((150, 650)); pen.closePath()
    glyphs[".notdef"] = pen.glyph()
    glyphs["space"] = TTGlyphPen(None).glyph()
    for _c, name, contours in rows:
        tt = TTGlyphPen(None)
        # TrueType wants outer contours clockwise: reverse ours.
        pen = Cu2QuPen(ReverseContourPen(tt), max_err=1.0, reverse_direction=False)
        for contour in contours:
            pen.moveTo(contour[0][1])
            for seg in contour[1:]:
                if seg[0] == "L":
                    pen.lineTo(seg[1])
                else:
                    pen.curveTo(seg[1], seg[2], seg[3])
            pen.closePath()
        glyphs[name] = tt.glyph()
    fb.setupGlyf(glyphs)
    metrics = {name: (pictograms.ADVANCE, glyphs[name].xMin if hasattr(glyphs[name], "xMin") else 0)
               for name in order}
    metrics[".notdef"] = (700, 100)
    metrics["space"] = (pictograms.ADVANCE // 2, 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=pictograms.ASCENT, descent=-pictograms.DESCENT)
    fb.setupNameTable({"familyName": "ZR", "styleName": "Regular", "uniqueFontIdentifier": "Korvanex ZR 1.0",
                       "fullName": "ZR", "psName": "ZR", "version": "Version 1.000",
                       "copyright": "Korvanex pictograms"})
    fb.setupOS2(sTypoAscender=pictograms.ASCENT, sTypoDescender=-pictograms.DESCENT, sTypoLineGap=0,
                usWinAscent=pictograms.ASCENT, usWinDescent=pictograms.DESCENT, achVendID="KVX ",
                fsType=0, ulCodePageRange1=1)
    fb.setupPost()
    fb.setupHead(unitsPerEm=1000, fontRevision=1.0)
    fb.save(path)


# --- Type 1 -------------------------------------------------------------------

def _num(v):
    v = int(v)
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return bytes([255]) + (v & 0xFFFFFFFF).to_bytes(4, "big")


def _cmd(*values_and_op):
    *values, op = values_and_op
    out = b"".join(_num(v) for v in values)
    return out + (bytes(op) if isinstance(op, (list, tuple)) else bytes([op]))


HSBW, RMOVETO, RLINETO, RRCURVETO, CLOSEPATH, ENDCHAR = 13, 21, 5, 8, 9, 14


def charstring(contours, advance):
    out = _cmd(0, advance, HSBW)
    x, y = 0, 0
    for contour in contours:
        px, py = contour[0][1]
        out += _cmd(px - x, py - y, RMOVETO)
        x, y = px, py
        for seg in contour[1:]:
            if seg[0] == "L":
                nx, ny = seg[1]
                out += _cmd(nx - x, ny - y, RLINETO)
                x, y = nx, ny
            else:
                (ax, ay), (bx, by), (cx, cy) = seg[1], seg[2], seg[3]
                out += _cmd(ax - x, ay - y, bx - ax, by - ay, cx - bx, cy - by, RRCURVETO)
                x, y = cx, cy
        out += bytes([CLOSEPATH])
    return out + bytes([ENDCHAR])


def encrypt(data, key, skip):
    c1, c2 = 52845, 22719
    r = key
    out = bytearray()
    for b in bytes(skip) + data:
        c = b ^ (r >> 8)
        r = ((c + r) * c1 + c2) & 0xFFFF
        out.append(c)
    return bytes(out)


def write_pfa(path, rows):
    name = "REVIVoraza"
    x0, y0, x1, y1 = bounds(rows)
    lines = [
        "%!PS-AdobeFont-1.0: REVIVoraza 001.000",
        "%%Title: REVIVoraza",
        "%%Creator: Korvanex make_fonts.py",
        "% Pictogram font of the Korvanex posters; drawn from resources/fonts/pictograms.py",
        "12 dict begin",
        "/FontInfo 9 dict dup begin",
        " /version (001.000) readonly def",
        " /Notice (Korvanex pictograms) readonly def",
        " /FullName (REVIVoraza) readonly def",
        " /FamilyName (REVIVoraza) readonly def",
        " /Weight (Regular) readonly def",
        " /ItalicAngle 0 def",
        " /isFixedPitch true def",
        " /UnderlinePosition -100 def",
        " /UnderlineThickness 50 def",
        "end readonly def",
        "/FontName /%s def" % name,
        "/Encoding 256 array",
        "0 1 255 {1 index exch /.notdef put} for",
        "dup 32 /space put",
    ]
    for char, gname, _c in rows:
        code = ord(char)
        if code > 255:
            raise SystemExit("glyph %r is outside the 8-bit range" % char)
        lines.append("dup %d /%s put" % (code, gname))
    lines += [
        "readonly def",
        "/PaintType 0 def",
        "/FontType 1 def",
        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def",
        "/FontBBox {%d %d %d %d} readonly def" % (x0, y0, x1, y1),
        "currentdict end",
        "currentfile eexec",
    ]

    def cs(data):
        return encrypt(data, 4330, 4)

    private = bytearray()
    private += (b"dup /Private 9 dict dup begin\n"
                b"/RD {string currentfile exch readstring pop} executeonly def\n"
                b"/ND {noaccess def} executeonly def\n"
                b"/NP {noaccess put} executeonly def\n"
                b"/BlueValues [] def\n"
                b"/MinFeature {16 16} def\n"
                b"/password 5839 def\n"
                b"/lenIV 4 def\n")
    subrs = [
        bytes([139 + 3, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11]),  # 3 0 callothersubr pop pop setcurrentpoint
        bytes([139, 139 + 1, 12, 16, 11]),
        bytes([139, 139 + 2, 12, 16, 11]),
        bytes([11]),
    ]
    private += b"/Subrs %d array\n" % len(subrs)
    for i, s in enumerate(subrs):
        e = cs(s)
        private += b"dup %d %d RD " % (i, len(e)) + e + b" NP\n"
    private += b"ND\n"
    glyphs = [(".notdef", charstring([], 0)), ("space", charstring([], pictograms.ADVANCE // 2))]
    glyphs += [(gname, charstring(contours, pictograms.ADVANCE)) for _c, gname, contours in rows]
    private += b"2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for gname, data in glyphs:
        e = cs(data)
        private += b"/%s %d RD " % (gname.encode("ascii"), len(e)) + e + b" ND\n"
    private += (b"end\nend\nreadonly put\nnoaccess put\n"
                b"dup /FontName get exch definefont pop\n"
                b"mark currentfile closefile\n")
    encrypted = encrypt(bytes(private), 55665, 4)
    hexed = encrypted.hex()
    for i in range(0, len(hexed), 64):
        lines.append(hexed[i:i + 64])
    for _ in range(8):
        lines.append("0" * 64)
    lines.append("cleartomark")
    with open(path, "w", newline="\r\n", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ttf")
    parser.add_argument("--pfa")
    args = parser.parse_args()
    rows = glyph_table()
    if args.ttf:
        write_ttf(args.ttf, rows)
    if args.pfa:
        write_pfa(args.pfa, rows)


if __name__ == "__main__":
    main()
