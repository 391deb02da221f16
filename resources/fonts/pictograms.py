"""Glyph source of the Korvanex pictogram font.

One source for both faces: the screen font "ZR" (TrueType, used by the track
grids and the poster report) and the PostScript font "REVIVoraza" (Type 1,
inserted into every poster file). make_fonts.py turns it into both.

Coordinates are font units on a 1000-unit em, y upwards, baseline at 0; the
symbols sit in the square 100..900 x 0..800 unless they need the whole width.
A glyph is a list of shapes; each shape is a list of (contour, is_hole) pairs.
A contour is a list of segments: ("M", p), ("L", p) or ("C", c1, c2, p); it
is closed implicitly. Holes are cut out of the shapes they lie inside.
"""

import math

K = 0.5522847498  # cubic Bezier handle length of a quarter circle


def _line_contour(points):
    return [("M", points[0])] + [("L", p) for p in points[1:]]


def poly(*points, hole=False):
    return [(_line_contour(list(points)), hole)]


def rect(x0, y0, x1, y1, hole=False):
    return poly((x0, y0), (x1, y0), (x1, y1), (x0, y1), hole=hole)


def ellipse(cx, cy, rx, ry, hole=False):
    kx, ky = rx * K, ry * K
    c = [("M", (cx + rx, cy)),
         ("C", (cx + rx, cy + ky), (cx + kx, cy + ry), (cx, cy + ry)),
         ("C", (cx - kx, cy + ry), (cx - rx, cy + ky), (cx - rx, cy)),
         ("C", (cx - rx, cy - ky), (cx - kx, cy - ry), (cx, cy - ry)),
         ("C", (cx + kx, cy - ry), (cx + rx, cy - ky), (cx + rx, cy))]
    return [(c, hole)]


def circle(cx, cy, r, hole=False):
    return ellipse(cx, cy, r, r, hole)


def rrect(x0, y0, x1, y1, r, hole=False):
    k = r * K
    c = [("M", (x0 + r, y0)), ("L", (x1 - r, y0)),
         ("C", (x1 - r + k, y0), (x1, y0 + r - k), (x1, y0 + r)), ("L", (x1, y1 - r)),
         ("C", (x1, y1 - r + k), (x1 - r + k, y1), (x1 - r, y1)), ("L", (x0 + r, y1)),
         ("C", (x0 + r - k, y1), (x0, y1 - r + k), (x0, y1 - r)), ("L", (x0, y0 + r)),
         ("C", (x0, y0 + r - k), (x0 + r - k, y0), (x0 + r, y0))]
    return [(c, hole)]


def ring(cx, cy, r, width):
    return circle(cx, cy, r) + circle(cx, cy, r - width, hole=True)


def oval_ring(cx, cy, rx, ry, width):
    return ellipse(cx, cy, rx, ry) + ellipse(cx, cy, rx - width, ry - width, hole=True)


def frame(x0, y0, x1, y1, width):
    return rect(x0, y0, x1, y1) + rect(x0 + width, y0 + width, x1 - width, y1 - width, hole=True)


def bar(x0, y0, x1, y1, width):
    """A straight stroke of the given width from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return poly((x0 - nx, y0 - ny), (x1 - nx, y1 - ny), (x1 + nx, y1 + ny), (x0 + nx, y0 + ny))


def _arc_points(cx, cy, rx, ry, a0, a1, step=10):
    n = max(2, int(abs(a1 - a0) / step) + 1)
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def arcband(cx, cy, r_out, r_in, a0, a1):
    """A thick arc between two radii from angle a0 to a1 (degrees, anticlockwise)."""
    outer = _arc_points(cx, cy, r_out, r_out, a0, a1)
    inner = _arc_points(cx, cy, r_in, r_in, a1, a0)
    return poly(*(outer + inner))


def half_disk(cx, cy, rx, ry):
    return poly(*_arc_points(cx, cy, rx, ry, 0, 180))


def star(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(90 + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(*pts)


def crescent(cx, cy, r, shift):
    """A crescent opening to the right: the circle less a shifted circle."""
    # Intersection of the two circles of radius r, centres shift apart.
    half = math.degrees(math.acos(shift / (2 * r)))
    outer = _arc_points(cx, cy, r, r, half, 360 - half, 6)
    inner = _arc_points(cx + shift, cy, r, r, 180 + half, 180 - half, 6)
    return poly(*(outer + inner))


def mirrored(shapes, axis=500):
    """The shapes mirrored left to right about x = axis."""
    out = []
    for contour, hole in shapes:
        mc = []
        for seg in contour:
            mc.append((seg[0],) + tuple((2 * axis - p[0], p[1]) for p in seg[1:]))
        out.append((mc, hole))
    return out


def join(*shapes):
    out = []
    for s in shapes:
        out.extend(s)
    return out


# ---------------------------------------------------------------------------
# The glyphs. Key: the character; value: (PostScript glyph name, meaning, shapes).

def _number_frame():
    """The frame in which a car symbol shows the car number: at the size
    the poster draws it (33 points, its left edge on the car's), it
    surrounds the white box behind the number, wide enough for three digits,
    so the digits stay black on white and the frame keeps clear of the first
    pictogram."""
    return join(rrect(0, 407, 730, 828, 60), rrect(30, 437, 700, 798, 35, hole=True))


def _power_head():  # nose to the left
    return join(poly((60, 200), (920, 200), (920, 660), (420, 660), (160, 430)),
                poly((230, 440), (400, 600), (520, 600), (520, 440), hole=True),
                circle(300, 150, 70), circle(760, 150, 70))


def _high_speed_head():  # long, low nose to the left
    return join(poly((20, 200), (960, 200), (960, 600), (520, 600), (100, 330)),
                poly((220, 380), (480, 550), (600, 550), (600, 380), hole=True),
                circle(420, 150, 60), circle(800, 150, 60))


def _regio_head():  # blunt cab to the left
    return join(poly((100, 200), (920, 200), (920, 720), (260, 720), (100, 520)),
                poly((170, 500), (290, 640), (480, 640), (480, 500), hole=True),
                circle(300, 150, 65), circle(760, 150, 65))


def _arrow_right():
    return poly((100, 330), (540, 330), (540, 140), (920, 400), (540, 660), (540, 470), (100, 470))


def _bed():
    return join(rect(100, 240, 900, 340), rect(100, 120, 160, 620), rect(840, 120, 900, 420),
                rrect(200, 360, 400, 470, 45))


GLYPHS = {
    # pictogram letters of the cars
    "A": ("A", "BordBistro", join(rrect(250, 220, 640, 640, 90), ring(690, 470, 120, 50),
                                  rect(150, 110, 750, 170), bar(360, 690, 400, 800, 40), bar(500, 690, 540, 800, 40))),
    "B": ("B", "Lufthansa", join(ring(500, 400, 390, 55), bar(230, 400, 770, 400, 80),
                                 poly((430, 400), (590, 660), (650, 660), (560, 400)),
                                 poly((430, 400), (590, 140), (650, 140), (560, 400)),
                                 poly((230, 400), (250, 540), (300, 540), (320, 400)))),
    "C": ("C", "bahn.comfort", arcband(500, 400, 360, 230, 45, 315)),
    "D": ("D", "Snack Point (Imbiss)", join(poly((150, 230), (850, 230), (500, 680)), rect(150, 120, 850, 190))),
    "E": ("E", "Ruhebereich", join(crescent(460, 400, 340, 260), star(760, 620, 110, 45))),
    "F": ("F", "Familienbereich", join(circle(360, 690, 95), rrect(260, 120, 460, 560, 45),
                                       circle(660, 520, 75), rrect(585, 120, 735, 420, 35))),
    "G": ("G", "Club", star(500, 380, 420, 170)),
    "H": ("H", "Office", join(rrect(130, 120, 870, 580, 50), frame(370, 580, 630, 720, 50))),
    "I": ("I", "Silence", join(poly((130, 310), (290, 310), (480, 140), (480, 660), (290, 490), (130, 490)),
                               bar(580, 260, 860, 540, 60), bar(580, 540, 860, 260, 60))),
    "J": ("J", "Traveller", join(rrect(240, 80, 760, 620, 50), frame(390, 620, 610, 770, 50),
                                 rect(330, 40, 400, 80), rect(600, 40, 670, 80))),
    "Z": ("Z", "Doppelstockwagen", join(rrect(80, 80, 920, 390, 40), rrect(80, 450, 920, 760, 40))),
    "a": ("a", "ic:kurier", join(frame(140, 140, 860, 700, 60), rect(140, 390, 860, 450), rect(470, 140, 530, 700))),
    "b": ("b", "Autotransport", join(poly((90, 240), (910, 240), (910, 420), (720, 460), (610, 620), (300, 620),
                                          (210, 460), (90, 420)),
                                     rect(330, 470, 470, 580, hole=True), rect(520, 470, 610, 580, hole=True),
                                     circle(270, 220, 95), circle(730, 220, 95))),
    "c": ("c", "Telefon", join(arcband(500, 280, 400, 310, 25, 155), rrect(110, 230, 330, 470, 70),
                               rrect(670, 230, 890, 470, 70))),
    "d": ("d", "Post", join(frame(90, 140, 910, 660, 50), bar(110, 640, 500, 350, 55), bar(500, 350, 890, 640, 55))),
    "e": ("e", "Rollstuhlgerecht", join(ring(420, 290, 230, 60), circle(470, 730, 80),
                                        bar(440, 620, 440, 380, 80), bar(440, 400, 720, 400, 65),
                                        bar(720, 400, 820, 130, 65))),
    "f": ("f", "Nichtraucher", join(rect(90, 300, 740, 430), rect(760, 300, 910, 430))),
    "g": ("g", "Raucher", join(rect(90, 300, 740, 430), rect(760, 300, 910, 430),
                               bar(830, 470, 770, 600, 40), bar(770, 600, 850, 760, 40))),
    "h": ("h", "Fahrrad-Beförderung", join(ring(250, 250, 180, 50), ring(750, 250, 180, 50),
                                           bar(250, 250, 460, 250, 45), bar(460, 250, 630, 520, 45),
                                           bar(250, 250, 390, 520, 45), bar(390, 520, 630, 520, 45),
                                           bar(750, 250, 620, 560, 45), rect(320, 540, 470, 590),
                                           bar(600, 560, 700, 660, 40))),
    "k": ("k", "Grossraumwagen", join(*[join(rrect(110 + i * 270, 300, 190 + i * 270, 700, 30),
                                             rrect(110 + i * 270, 300, 330 + i * 270, 380, 30),
                                             rect(250 + i * 270, 120, 290 + i * 270, 300)) for i in range(3)])),
    "l": ("l", "Schlafwagen", _bed()),
    "m": ("m", "Liegewagen", join(rect(100, 140, 900, 200), rect(100, 460, 900, 520), rect(100, 80, 160, 800),
                                  rect(840, 80, 900, 800), rrect(200, 210, 360, 300, 35),
                                  rrect(200, 530, 360, 620, 35))),
    "n": ("n", "Schwerbehindertenplätze", join(circle(420, 700, 85), bar(420, 590, 420, 320, 95),
                                               bar(420, 330, 310, 80, 75), bar(420, 330, 540, 80, 75),
                                               bar(420, 520, 640, 520, 55), bar(640, 540, 720, 80, 40))),
    "o": ("o", "Kleinkindabteil", join(half_disk(450, 330, 330, 300), rect(120, 300, 780, 340),
                                       bar(780, 330, 900, 650, 50), circle(260, 170, 80), circle(640, 170, 80))),
    "p": ("p", "BordRestaurant", join(rect(300, 80, 360, 450), rect(235, 430, 425, 480),
                                      rect(235, 480, 270, 760), rect(313, 480, 347, 760), rect(390, 480, 425, 760),
                                      poly((600, 80), (670, 80), (670, 760), (590, 660), (590, 430), (600, 430)))),
    "w": ("w", "Rezeption", join(half_disk(500, 270, 320, 330), rect(130, 180, 870, 250), circle(500, 650, 50))),
    "x": ("x", "Liegesesselwagen", join(bar(260, 260, 700, 260, 90), bar(260, 220, 130, 680, 90),
                                        bar(700, 260, 800, 80, 60), bar(380, 260, 380, 80, 60),
                                        rrect(120, 700, 250, 800, 40))),
    "y": ("y", "Schlafabteile Deluxe", join(_bed(), star(720, 650, 130, 55))),
    "{": ("braceleft", "Ski-Abteil", join(bar(230, 80, 630, 760, 55), bar(370, 80, 770, 760, 55),
                                          bar(120, 380, 520, 380, 40))),
    "}": ("braceright", "Gruppenreservierungen", join(circle(230, 600, 80), rrect(150, 120, 310, 500, 40),
                                                      circle(500, 660, 90), rrect(410, 120, 590, 550, 45),
                                                      circle(770, 600, 80), rrect(690, 120, 850, 500, 40))),
    # heads and arrows of the formation
    "s": ("s", "normale Lok", join(rrect(90, 220, 910, 660, 60), rect(170, 460, 330, 590, hole=True),
                                   rect(670, 460, 830, 590, hole=True), rect(400, 660, 600, 720),
                                   circle(230, 160, 70), circle(410, 160, 70), circle(590, 160, 70),
                                   circle(770, 160, 70))),
    "q": ("q", "ICE - Triebkopf links", _power_head()),
    "r": ("r", "ICE - Triebkopf rechts", mirrored(_power_head())),
    "t": ("t", "ICE 3-Kopf links", _high_speed_head()),
    "v": ("v", "ICE 3-Kopf rechts", mirrored(_high_speed_head())),
    "\u00dc": ("Udieresis", "Regio-Kopf links", _regio_head()),
    "\u00c4": ("Adieresis", "Regio-Kopf rechts", mirrored(_regio_head())),
    ">": ("greater", "Pfeil nach rechts", _arrow_right()),
    "<": ("less", "Pfeil nach links", mirrored(_arrow_right())),
    # marks of the poster and the legend
    "T": ("T", "Standort", join(circle(500, 560, 240), poly((292, 440), (708, 440), (500, 0)),
                                circle(500, 560, 100, hole=True))),
    "i": ("i", "Wagennummer", _number_frame()),
    "U": ("U", "nicht täglich", join(frame(140, 80, 860, 700, 55), rect(140, 560, 860, 700),
                                     rect(270, 640, 330, 780), rect(670, 640, 730, 780),
                                     rect(300, 260, 700, 330))),
    "~": ("asciitilde", "Komfort-Markierung", poly(*(
        [(100 + i * 40, 400 + 110 * math.sin(math.radians(i * 18))) for i in range(21)] +
        [(900 - i * 40, 480 + 110 * math.sin(math.radians((20 - i) * 18))) for i in range(21)]))),
    "_": ("underscore", "Verbotszeichen", join(ring(500, 370, 430, 60), bar(200, 670, 800, 70, 60))),
    "z": ("z", "Flughafen", join(bar(500, 60, 500, 800, 90),
                                 poly((500, 560), (100, 340), (100, 270), (500, 400), (900, 270), (900, 340)),
                                 poly((500, 200), (330, 80), (330, 20), (500, 110), (670, 20), (670, 80)))),
    "9": ("nine", "Stadion", join(oval_ring(500, 400, 420, 260, 110), rect(420, 620, 440, 800),
                                  poly((440, 800), (600, 750), (440, 700)))),
    "O": ("O", "Logo O", ring(500, 400, 390, 120)),
    "P": ("P", "Logo P", join(rect(150, 0, 290, 800), rrect(150, 380, 750, 800, 200),
                              rrect(290, 500, 620, 680, 90, hole=True))),
    "Q": ("Q", "Logo Q", join(ring(500, 420, 380, 120), bar(600, 220, 860, -40, 120))),
    "R": ("R", "Logo R", join(rect(150, 0, 290, 800), rrect(150, 380, 750, 800, 200),
                              rrect(290, 500, 620, 680, 90, hole=True), bar(420, 420, 760, 0, 130))),
    "S": ("S", "Logo S", join(rect(150, 660, 850, 800), rect(150, 330, 290, 800), rect(150, 330, 850, 470),
                              rect(710, 0, 850, 470), rect(150, 0, 850, 140))),
}

ADVANCE = 1000
ASCENT = 850
DESCENT = 150
