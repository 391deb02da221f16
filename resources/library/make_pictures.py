#!/usr/bin/env python3
"""Draws the car and locomotive pictures of the sample graphic library.

Every picture is a short list of shapes (rectangles, circles, polygons) on a
204 x 56 canvas, the proportions of a formation picture on the poster. Each
is written as an EPS file for the poster and as a BMP or JPEG file for the
grid cells and the picture previews; the placeholders "notfound.bmp" and
"notfound.eps" go to the library root, the advertising banners into
AdvertisingGraphic. Only the Python standard library is
used, so the script runs on any machine:

    python3 resources/library/make_pictures.py [library folder]

The output is deterministic; the files it writes are kept in the repository.
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 204, 56

# ---------------------------------------------------------------------------
# Colours

WHITE = (255, 255, 255)
GREY = (200, 200, 200)
DARK = (60, 60, 60)
BLACK = (20, 20, 20)
GLASS = (150, 200, 235)
RED = (200, 20, 30)
BLUE = (20, 70, 160)
GREEN = (40, 130, 60)
YELLOW = (240, 200, 30)
CREAM = (240, 235, 215)
ORANGE = (230, 120, 20)


def rect(x, y, w, h, colour):
    return ("rect", x, y, w, h, colour)


def circle(cx, cy, r, colour):
    return ("circle", cx, cy, r, colour)


def poly(points, colour):
    return ("poly", points, colour)


def framed(shape):
    """The shape with a dark frame of one unit around it, so that light car
    bodies stand out against a white cell."""
    kind = shape[0]
    if kind == "rect":
        _, x, y, w, h, colour = shape
        return [rect(x - 1, y - 1, w + 2, h + 2, DARK), shape]
    _, points, colour = shape
    shifted = [poly([(x + dx, y + dy) for x, y in points], DARK) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
    return shifted + [shape]


# ---------------------------------------------------------------------------
# Drawings (y grows downwards)


def bogies(left, right):
    shapes = []
    for centre in (left, right):
        shapes.append(rect(centre - 18, 44, 36, 4, DARK))
        for dx in (-10, 10):
            shapes.append(circle(centre + dx, 49, 5, BLACK))
            shapes.append(circle(centre + dx, 49, 2, GREY))
    return shapes


def coach(body, stripe, windows=8, doors=True, roof=GREY):
    shapes = [rect(4, 6, 196, 4, roof)] + framed(rect(4, 10, 196, 34, body)) + [rect(4, 34, 196, 4, stripe)]
    first, last = 26, 178
    step = (last - first) / (windows - 1) if windows > 1 else 0
    for i in range(windows):
        x = first + i * step
        shapes.append(rect(x - 7, 15, 14, 12, GLASS))
    if doors:
        for x in (8, 186):
            shapes.append(rect(x, 14, 10, 26, DARK))
            shapes.append(rect(x + 2, 16, 6, 9, GLASS))
    return shapes + bogies(40, 164)


def double_decker(body, stripe):
    shapes = framed(rect(4, 2, 196, 42, body)) + [rect(4, 38, 196, 3, stripe)]
    for row_y in (6, 22):
        for i in range(9):
            shapes.append(rect(22 + i * 19, row_y, 12, 10, GLASS))
    for x in (8, 186):
        shapes.append(rect(x, 10, 10, 30, DARK))
    return shapes + bogies(40, 164)


def dining_car(body, stripe):
    shapes = coach(body, stripe, windows=6, doors=True)
    # The kitchen end has small windows and a roof vent.
    shapes += [rect(150, 3, 30, 4, DARK), rect(150, 15, 28, 6, body)]
    return shapes


def electric_loco(body, stripe):
    shapes = [
        # pantographs
        poly([(60, 8), (80, 0), (100, 8)], DARK),
        poly([(104, 8), (124, 0), (144, 8)], DARK),
        rect(56, 0, 48, 2, DARK),
        rect(100, 0, 48, 2, DARK),
        # body with sloped cab ends
        poly([(12, 14), (24, 8), (180, 8), (192, 14), (192, 44), (12, 44)], body),
        rect(12, 34, 180, 4, stripe),
        # cab windows and side grilles
        poly([(14, 16), (24, 11), (34, 11), (34, 24), (14, 24)], GLASS),
        poly([(170, 11), (180, 11), (190, 16), (190, 24), (170, 24)], GLASS),
        rect(60, 14, 84, 14, GREY),
    ]
    for x in range(64, 144, 8):
        shapes.append(rect(x, 14, 2, 14, DARK))
    return shapes + bogies(48, 156)


def diesel_loco(body, stripe):
    shapes = [
        # long hood, cab, short hood
        rect(16, 18, 108, 26, body),
        rect(124, 6, 36, 38, body),
        rect(160, 22, 28, 22, body),
        rect(16, 36, 172, 4, stripe),
        rect(130, 10, 24, 12, GLASS),
        rect(40, 12, 10, 6, DARK),  # exhaust
    ]
    for x in range(24, 118, 10):
        shapes.append(rect(x, 22, 6, 10, DARK))
    return shapes + bogies(48, 156)


def power_head(body, stripe, nose_left):
    # The streamlined nose points to the train's end; the other end couples.
    if nose_left:
        outline = [(4, 44), (4, 36), (30, 12), (60, 8), (200, 8), (200, 44)]
        window = [(22, 24), (36, 14), (58, 12), (58, 24)]
    else:
        outline = [(4, 8), (144, 8), (174, 12), (200, 36), (200, 44), (4, 44)]
        window = [(146, 12), (168, 14), (182, 24), (146, 24)]
    shapes = framed(poly(outline, body)) + [rect(4, 34, 196, 4, stripe), poly(window, GLASS)]
    for x in (80, 100, 120) if nose_left else (60, 80, 100):
        shapes.append(rect(x, 14, 14, 10, GREY))
    return shapes + bogies(48, 156)


def not_found():
    shapes = [rect(0, 0, WIDTH, HEIGHT, GREY), rect(4, 4, WIDTH - 8, HEIGHT - 8, WHITE)]
    # A red cross over the box.
    t = 4
    shapes.append(poly([(4, 4), (4 + t, 4), (WIDTH - 4, HEIGHT - 4), (WIDTH - 4 - t, HEIGHT - 4)], RED))
    shapes.append(poly([(WIDTH - 4, 4), (WIDTH - 4 - t, 4), (4, HEIGHT - 4), (4 + t, HEIGHT - 4)], RED))
    return shapes


# (folder below the library root, name, format of the grid picture, shapes)
PICTURES = [
    ("Waggons/Fernverkehr", "IC_1Kl", "bmp", coach(WHITE, YELLOW, windows=7)),
    ("Waggons/Fernverkehr", "IC_2Kl", "jpg", coach(WHITE, RED, windows=9)),
    ("Waggons/Fernverkehr", "ICE_Mittelwagen", "bmp", coach(WHITE, RED, windows=10, doors=False)),
    ("Waggons/Fernverkehr", "Speisewagen", "jpg", dining_car(WHITE, RED)),
    ("Waggons/Regio", "Doppelstock", "bmp", double_decker(WHITE, RED)),
    ("Waggons/Regio", "Nahverkehr", "jpg", coach(CREAM, GREEN, windows=8)),
    ("TractionUnits/Elektrolok", "E_Lok_rot", "bmp", electric_loco(RED, WHITE)),
    ("TractionUnits/Elektrolok", "E_Lok_blau", "jpg", electric_loco(BLUE, WHITE)),
    ("TractionUnits/Diesellok", "Diesellok", "bmp", diesel_loco(ORANGE, DARK)),
    ("TractionUnits/Triebkopf", "Triebkopf_links", "bmp", power_head(WHITE, RED, nose_left=True)),
    ("TractionUnits/Triebkopf", "Triebkopf_rechts", "jpg", power_head(WHITE, RED, nose_left=False)),
]

# ---------------------------------------------------------------------------
# Raster


def inside_polygon(x, y, points):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def rasterize(shapes):
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for shape in shapes:
        kind = shape[0]
        for py in range(HEIGHT):
            cy = py + 0.5
            for px in range(WIDTH):
                cx = px + 0.5
                if kind == "rect":
                    _, x, y, w, h, colour = shape
                    hit = x <= cx < x + w and y <= cy < y + h
                elif kind == "circle":
                    _, mx, my, r, colour = shape
                    hit = (cx - mx) ** 2 + (cy - my) ** 2 <= r * r
                else:
                    _, points, colour = shape
                    hit = inside_polygon(cx, cy, points)
                if hit:
                    pixels[py][px] = colour
    return pixels


def bmp_bytes(pixels):
    """An uncompressed 8-bit BMP with a palette of the colours used."""
    height, width = len(pixels), len(pixels[0])
    palette = sorted({colour for row in pixels for colour in row})
    assert len(palette) <= 256
    index = {colour: i for i, colour in enumerate(palette)}
    row_size = (width + 3) // 4 * 4
    image = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytes(index[colour] for colour in row)
        image += line + b"\0" * (row_size - len(line))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(image), 2835, 2835, len(palette), 0)
    return header + info + colours + bytes(image)


# ---------------------------------------------------------------------------
# Baseline JPEG (4:4:4, the example tables of the JPEG standard)

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20,
          13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52,
          45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]

LUMA_QUANT = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69,
              56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104,
              113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_QUANT = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
                99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728"
    "292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83848586878889"
    "8a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2"
    "e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a26"
    "2728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a828384858687"
    "88898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9da"
    "e2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def scaled_quant(table, quality):
    scale = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def huffman_codes(table):
    bits, values = table
    assert sum(bits) == len(values)
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.acc)
                if self.acc == 0xFF:
                    self.data.append(0)  # byte stuffing
                self.acc = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.write(1, 1)


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def fdct(block):
    # Separable: rows, then columns.
    rows = [[sum(block[y][x] * COS[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    out = [0.0] * 64
    for v in range(8):
        for u in range(8):
            s = sum(rows[y][u] * COS[v][y] for y in range(8))
            cu = 1 / math.sqrt(2) if u == 0 else 1
            cv = 1 / math.sqrt(2) if v == 0 else 1
            out[v * 8 + u] = 0.25 * cu * cv * s
    return out


def magnitude(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def encode_block(writer, block, quant, dc_codes, ac_codes, previous_dc):
    coefficients = fdct(block)
    q = [int(round(coefficients[i] / quant[i])) for i in range(64)]
    zz = [q[ZIGZAG[k]] for k in range(64)]
    diff = zz[0] - previous_dc
    size, bits = magnitude(diff)
    writer.write(*dc_codes[size])
    if size:
        writer.write(bits, size)
    run = 0
    for k in range(1, 64):
        if zz[k] == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*ac_codes[0xF0])
            run -= 16
        size, bits = magnitude(zz[k])
        writer.write(*ac_codes[(run << 4) | size])
        writer.write(bits, size)
        run = 0
    if run:
        writer.write(*ac_codes[0x00])
    return zz[0]


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def dht(table_class, table_id, table):
    bits, values = table
    return segment(0xC4, bytes([(table_class << 4) | table_id]) + bytes(bits) + bytes(values))


def jpeg_bytes(pixels, quality=90):
    height, width = len(pixels), len(pixels[0])
    luma_q = scaled_quant(LUMA_QUANT, quality)
    chroma_q = scaled_quant(CHROMA_QUANT, quality)
    planes = [[[0.0] * width for _ in range(height)] for _ in range(3)]
    for y in range(height):
        for x in range(width):
            r, g, b = pixels[y][x]
            planes[0][y][x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            planes[1][y][x] = -0.168736 * r - 0.331264 * g + 0.5 * b
            planes[2][y][x] = 0.5 * r - 0.418688 * g - 0.081312 * b

    out = bytearray(b"\xff\xd8")
    out += segment(0xE0, b"JFIF\0" + bytes([1, 1, 0]) + struct.pack(">HH", 1, 1) + bytes([0, 0]))
    out += segment(0xDB, bytes([0]) + bytes(luma_q[ZIGZAG[k]] for k in range(64)) + bytes([1]) +
                   bytes(chroma_q[ZIGZAG[k]] for k in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += dht(0, 0, DC_LUMA) + dht(1, 0, AC_LUMA) + dht(0, 1, DC_CHROMA) + dht(1, 1, AC_CHROMA)
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))

    codes = [(huffman_codes(DC_LUMA), huffman_codes(AC_LUMA), luma_q),
             (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), chroma_q),
             (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), chroma_q)]
    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                # Blocks over the edge repeat the last row and column.
                block = [[planes[c][min(by + y, height - 1)][min(bx + x, width - 1)] for x in range(8)]
                         for y in range(8)]
                dc_codes, ac_codes, quant = codes[c]
                previous[c] = encode_block(writer, block, quant, dc_codes, ac_codes, previous[c])
    writer.flush()
    out += writer.data + b"\xff\xd9"
    return bytes(out)


# ---------------------------------------------------------------------------
# EPS


def number(value):
    return ("%.2f" % value).rstrip("0").rstrip(".")


def eps_bytes(title, shapes):
    lines = [
        "%!PS-Adobe-3.0 EPSF-3.0",
        "%%%%BoundingBox: 0 0 %d %d" % (WIDTH, HEIGHT),
        "%%%%Title: %s" % title,
        "%%EndComments",
        "gsave",
    ]
    for shape in shapes:
        kind = shape[0]
        colour = shape[-1]
        lines.append("%s %s %s setrgbcolor" % tuple(number(c / 255) for c in colour))
        if kind == "rect":
            _, x, y, w, h, _ = shape
            lines.append("%s %s %s %s rectfill" % (number(x), number(HEIGHT - y - h), number(w), number(h)))
        elif kind == "circle":
            _, x, y, r, _ = shape
            lines.append("newpath %s %s %s 0 360 arc closepath fill" % (number(x), number(HEIGHT - y), number(r)))
        else:
            _, points, _ = shape
            path = " ".join("%s %s %s" % (number(x), number(HEIGHT - y), "moveto" if i == 0 else "lineto")
                            for i, (x, y) in enumerate(points))
            lines.append("newpath %s closepath fill" % path)
    lines += ["grestore", "%%EOF", ""]
    return "\r\n".join(lines).encode("ascii")


# The advertising graphics: a banner under the legend of every poster, in the
# bottom margin of the report page (AdvertisingGraphic/Default), and another
# for the stations that "AdvertisingGrafic.INI" lists (.../Frankfurt). The
# poster places a background point at EPS_SCALE1 / EPS_SCALE2 percent of the
# print scale, in units of 1.2 mm: at the sample's 0.4 and 0.34 the banner of
# 2135 x 20 points is 1025 mm wide (the report's band) and 8 mm high.
BANNER_WIDTH, BANNER_HEIGHT = 2135, 20


def banner_bytes(title, ground, stripe, text):
    lines = [
        "%!PS-Adobe-3.0 EPSF-3.0",
        "%%%%BoundingBox: 0 0 %d %d" % (BANNER_WIDTH, BANNER_HEIGHT),
        "%%%%Title: %s" % title,
        "%%EndComments",
        "gsave",
        "%s %s %s setrgbcolor" % tuple(number(c / 255) for c in ground),
        "0 0 %d %d rectfill" % (BANNER_WIDTH, BANNER_HEIGHT),
        "%s %s %s setrgbcolor" % tuple(number(c / 255) for c in stripe),
        "0 0 %d 3 rectfill" % BANNER_WIDTH,
        "0 %d %d 3 rectfill" % (BANNER_HEIGHT - 3, BANNER_WIDTH),
        "1 1 1 setrgbcolor",
        "/Helvetica-Bold findfont 11 scalefont setfont",
        "40 6 moveto (%s) show" % text,
        "%d 6 moveto (%s) dup stringwidth pop neg 0 rmoveto show" % (BANNER_WIDTH - 40, text),
        "grestore",
        "%%EOF",
        "",
    ]
    return "\r\n".join(lines).encode("ascii")


BANNERS = [
    ("Default", "Lumetra-Bahn", (0, 51, 102), (240, 200, 30), "Gute Reise mit der Lumetra-Bahn"),
    ("Frankfurt", "Lumetra-Bahn Frankfurt", (160, 20, 30), (255, 255, 255), "Willkommen in Frankfurt"),
]


# ---------------------------------------------------------------------------


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for folder, name, kind, shapes in PICTURES:
        base = os.path.join(root, folder, name)
        pixels = rasterize(shapes)
        write(base + "." + kind, bmp_bytes(pixels) if kind == "bmp" else jpeg_bytes(pixels))
        write(base + ".eps", eps_bytes(name, shapes))
    placeholder = not_found()
    write(os.path.join(root, "notfound.bmp"), bmp_bytes(rasterize(placeholder)))
    write(os.path.join(root, "notfound.eps"), eps_bytes("notfound", placeholder))
    for folder, title, ground, stripe, text in BANNERS:
        write(os.path.join(root, "AdvertisingGraphic", folder, "AdvertisingGraphic.EPS"),
              banner_bytes(title, ground, stripe, text))


if __name__ == "__main__":
    main()
