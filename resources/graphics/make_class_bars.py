"""Makes the colour bars of the two-coloured car classes.

Nine Windows bitmaps of 100 x 50 pixels, named <stem>_100x50px.bmp: a band
along the top and one along the bottom edge, the first colour of the stem on
the left half and the second on the right, so that the grid shows the two
colours of the car over its hatched background while the middle of the cell
keeps its text readable. Everything else is the key colour, which the bottom
left pixel carries: the grid draws bitmaps with that colour see-through.
The regional bar splits its bands on a slant, as the regional cars' heads
are drawn.

    python3 make_class_bars.py <output folder>
"""

import os
import struct
import sys

WIDTH, HEIGHT = 100, 50
BAND = 9
KEY = (255, 0, 255)

# The colours of the sample settings' car classes (CMYK converted to RGB).
YELLOW = (255, 230, 0)
GREEN = (77, 255, 0)
RED = (255, 0, 0)
GREY = (153, 153, 153)

BARS = {
    "Yellow_Green": (YELLOW, GREEN, False),
    "Green_Yellow": (GREEN, YELLOW, False),
    "Red_Yellow": (RED, YELLOW, False),
    "Yellow_Red": (YELLOW, RED, False),
    "Grey_Green": (GREY, GREEN, False),
    "Green_Grey": (GREEN, GREY, False),
    "Red_Green": (RED, GREEN, False),
    "Green_Red": (GREEN, RED, False),
    "Yellow_Green_Regio": (YELLOW, GREEN, True),
}


def pixel(x, y, left, right, slanted):
    """Colour at (x, y), y counted from the top."""
    if x == 0 or y == 0 or x == WIDTH - 1 or y == HEIGHT - 1:
        return KEY
    in_top = 1 <= y <= BAND
    in_bottom = HEIGHT - 1 - BAND <= y <= HEIGHT - 2
    if not (in_top or in_bottom):
        return KEY
    split = WIDTH // 2
    if slanted:
        split += (y - HEIGHT // 2) // 2
    return left if x < split else right


def bitmap(left, right, slanted):
    row_size = (WIDTH * 3 + 3) // 4 * 4
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y, left, right, slanted)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + data


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for stem, (left, right, slanted) in BARS.items():
        with open(os.path.join(folder, stem + "_100x50px.bmp"), "wb") as f:
            f.write(bitmap(left, right, slanted))


if __name__ == "__main__":
    main()
