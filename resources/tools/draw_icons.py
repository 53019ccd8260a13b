#!/usr/bin/env python3
"""Draws the GUI icons of kiv into resources/zorar310/<number>.png.

The pictures are built from a few flat shapes (boxes, grids, ellipses, lines,
polygons) on a 16-unit design grid, scaled to the icon's size and smoothed by
supersampling. Only the standard library is used (zlib and struct write the
PNG files), and the PNG files are kept in the repository, so the build never
needs Python. Run it again after changing a picture:

    python3 resources/tools/draw_icons.py            # writes the icons
    python3 resources/tools/draw_icons.py --sheet F  # also a contact sheet

Small icons (16 x 16) are for tree and list rows; the large ones (32 x 32)
are for frames and icon buttons.
"""

import os
import struct
import sys
import zlib

SUPER = 4  # samples per pixel along each axis

# Palette: a few calm colours, the same meaning everywhere.
INK = (52, 60, 72, 255)          # outlines
PAPER = (255, 255, 255, 255)
GRID = (150, 162, 178, 255)
TABLE = (58, 110, 180, 255)      # table header
VIEW = (60, 150, 90, 255)        # view header
QUERY = (214, 128, 40, 255)      # query header
CPP = (92, 84, 170, 255)         # C++ class band
JAVA = (186, 96, 48, 255)        # Java class band
GOLD = (226, 176, 40, 255)       # primary key, data identifier
TEAL = (40, 150, 160, 255)       # foreign key
GREEN = (46, 150, 70, 255)       # generated
RED = (206, 48, 48, 255)         # invalid
GREY = (150, 150, 150, 255)      # disabled, not mapped
METHOD = (128, 70, 160, 255)
PARAM = (50, 120, 200, 255)
NOTE = (250, 226, 120, 255)
FOLDER = (236, 190, 80, 255)
DB = (96, 130, 170, 255)
BROWN = (160, 112, 64, 255)


class Canvas:
    """An RGBA picture of size x size pixels drawn in 16-unit coordinates."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]
        self.scale = size / 16.0

    def _paint(self, inside, color, bbox):
        """Blends color over every pixel by the share of its samples inside."""
        s = self.scale
        x0, y0, x1, y1 = bbox
        px0 = max(0, int(x0 * s) - 1)
        py0 = max(0, int(y0 * s) - 1)
        px1 = min(self.size, int(x1 * s) + 2)
        py1 = min(self.size, int(y1 * s) + 2)
        n = SUPER * SUPER
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for sy in range(SUPER):
                    y = (py + (sy + 0.5) / SUPER) / s
                    for sx in range(SUPER):
                        x = (px + (sx + 0.5) / SUPER) / s
                        if inside(x, y):
                            hits += 1
                if hits:
                    self._blend(px, py, color, hits / n)

    def _blend(self, px, py, color, cover):
        r, g, b, a = color
        a = a / 255.0 * cover
        dr, dg, db, da = self.px[py][px]
        da = da / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        mix = lambda c, d: (c * a + d * da * (1 - a)) / oa
        self.px[py][px] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(oa * 255))

    # Shapes ---------------------------------------------------------------

    def rect(self, x0, y0, x1, y1, color):
        self._paint(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color, (x0, y0, x1, y1))

    def box(self, x0, y0, x1, y1, fill, line=INK, w=1.0):
        """A filled rectangle with an outline of width w inside its edge."""
        self.rect(x0, y0, x1, y1, line)
        self.rect(x0 + w, y0 + w, x1 - w, y1 - w, fill)

    def ellipse(self, cx, cy, rx, ry, color):
        self._paint(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, color,
                    (cx - rx, cy - ry, cx + rx, cy + ry))

    def disc(self, cx, cy, r, fill, line=INK, w=1.0):
        self.ellipse(cx, cy, r, r, line)
        self.ellipse(cx, cy, r - w, r - w, fill)

    def line(self, x0, y0, x1, y1, w, color):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        half = w / 2.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            qx, qy = x0 + t * dx - x, y0 + t * dy - y
            return qx * qx + qy * qy <= half * half

        self._paint(inside, color, (min(x0, x1) - half, min(y0, y1) - half,
                                    max(x0, x1) + half, max(y0, y1) + half))

    def polygon(self, pts, color):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self._paint(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    # PNG ------------------------------------------------------------------

    def png(self):
        raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in self.px)
        def chunk(tag, data):
            body = tag + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
        head = struct.pack('>IIBBBBB', self.size, self.size, 8, 6, 0, 0, 0)
        return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


# Building blocks, all in 16-unit coordinates --------------------------------

def grid(c, x0, y0, x1, y1, header, rows=3, cols=2):
    """A table: white sheet, coloured header row, grid lines."""
    c.box(x0, y0, x1, y1, PAPER)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 4, header)
    h = (y1 - 1 - (y0 + 4)) / rows
    for r in range(1, rows):
        c.rect(x0 + 1, y0 + 4 + r * h - 0.5, x1 - 1, y0 + 4 + r * h + 0.5, GRID)
    w = (x1 - x0 - 2) / cols
    for k in range(1, cols):
        c.rect(x0 + 1 + k * w - 0.5, y0 + 4, x0 + 1 + k * w + 0.5, y1 - 1, GRID)


def column(c):
    """One database column: a narrow sheet with a header and cells."""
    c.box(4, 1, 11, 15, PAPER)
    c.rect(5, 2, 10, 5, GRID)
    for y in (8, 11):
        c.rect(5, y - 0.5, 10, y + 0.5, GRID)


def key(c, x, y, color, s=1.0):
    """A key lying down: ring at (x, y), shaft and bit to the right."""
    c.rect(x + 1.5 * s, y - 1.2 * s, x + 8.0 * s, y + 1.2 * s, INK)
    c.rect(x + 5.6 * s, y, x + 7.8 * s, y + 3.2 * s, INK)
    c.rect(x + 1.5 * s, y - 0.4 * s, x + 7.2 * s, y + 0.4 * s, color)
    c.rect(x + 6.4 * s, y, x + 7.2 * s, y + 2.4 * s, color)
    c.disc(x, y, 3.0 * s, color, INK, 0.9 * s)
    c.ellipse(x, y, 1.0 * s, 1.0 * s, INK)


def class_box(c, band, x0=1, y0=1, x1=15, y1=15):
    """A class: a box with a coloured name band and two compartments."""
    c.box(x0, y0, x1, y1, PAPER)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 5, band)
    c.rect(x0 + 1, y0 + 5, x1 - 1, y0 + 6, INK)
    mid = y0 + 6 + (y1 - y0 - 7) / 2
    c.rect(x0 + 1, mid - 0.5, x1 - 1, mid + 0.5, GRID)
    c.rect(x0 + 3, y0 + 7.5, x1 - 5, y0 + 8.5, GRID)


def bad(c, x=11.3, y=11.3, r=4.7):
    """Invalid: a red disc with a white bar, the sign for "not allowed"."""
    c.disc(x, y, r, RED, PAPER, 0.8)
    c.rect(x - r * 0.58, y - 0.9, x + r * 0.58, y + 0.9, PAPER)


def done(c, x=4.7, y=11.3, r=4.7):
    """Generated: a green disc with a white tick."""
    c.disc(x, y, r, GREEN, PAPER, 0.8)
    c.line(x - 2.2, y + 0.1, x - 0.7, y + 1.8, 1.6, PAPER)
    c.line(x - 0.7, y + 1.8, x + 2.3, y - 1.8, 1.6, PAPER)


def arrow(c, x0, y, x1, w, color):
    c.line(x0, y, x1 - 2, y, w, color)
    c.polygon([(x1 - 3, y - 2.6), (x1, y), (x1 - 3, y + 2.6)], color)


def method(c, color):
    """A method: a disc with an arrow running through it."""
    c.disc(8, 8, 6.5, color)
    arrow(c, 4, 8, 12.5, 1.6, PAPER)


def parameter(c, color):
    """A parameter: a value slot and an arrow into it."""
    c.box(7, 4, 15, 12, PAPER, color, 1.2)
    c.rect(9, 7, 13, 9, color)
    arrow(c, 1, 8, 8, 1.6, color)


# The icons ------------------------------------------------------------------

def icon_database(c):
    c.ellipse(8, 12.5, 6, 2.2, INK)
    c.rect(2, 3.5, 14, 12.5, INK)
    c.ellipse(8, 12.5, 5.3, 1.6, DB)
    c.rect(2.7, 3.5, 13.3, 12.5, DB)
    c.ellipse(8, 3.5, 6, 2.2, INK)
    c.ellipse(8, 3.5, 5.3, 1.6, (170, 196, 224, 255))
    for y in (6.8, 9.8):
        c.line(2.8, y, 13.2, y, 0.5, (170, 196, 224, 255))


def icon_folder(c):
    c.polygon([(1, 3), (6, 3), (7.5, 5), (15, 5), (15, 14), (1, 14)], INK)
    c.polygon([(1.7, 3.7), (5.7, 3.7), (7.1, 5.7), (14.3, 5.7), (14.3, 13.3), (1.7, 13.3)], (210, 160, 60, 255))
    c.polygon([(3, 7.5), (15.5, 7.5), (14, 14), (1, 14)], INK)
    c.polygon([(3.5, 8.2), (14.6, 8.2), (13.4, 13.3), (1.9, 13.3)], FOLDER)


def icon_app(c):
    grid(c, 1, 1, 9, 8, TABLE, rows=2, cols=2)
    class_box(c, CPP, 7, 7, 15, 15)
    c.line(5, 9, 5, 12, 1.2, INK)
    c.polygon([(3.4, 11.5), (6.6, 11.5), (5, 13.5)], INK)


def icon_comment(c):
    c.polygon([(1, 2), (15, 2), (15, 11), (7, 11), (4, 14.5), (4.5, 11), (1, 11)], INK)
    c.polygon([(2, 3), (14, 3), (14, 10), (6.6, 10), (5.2, 12), (5.5, 10), (2, 10)], NOTE)
    for y in (5, 7.5):
        c.rect(4, y - 0.4, 12, y + 0.4, INK)


def icon_file(c):
    c.polygon([(3, 1), (10, 1), (14, 5), (14, 15), (3, 15)], INK)
    c.polygon([(4, 2), (9.5, 2), (13, 5.5), (13, 14), (4, 14)], PAPER)
    c.polygon([(9.5, 1.5), (9.5, 5.5), (13.5, 5.5)], GRID)
    c.rect(5.5, 7, 11.5, 8.5, TABLE)
    for y in (10, 12):
        c.rect(5.5, y - 0.4, 11.5, y + 0.4, GRID)


def icon_package(c):
    c.polygon([(8, 1), (15, 4.5), (15, 12), (8, 15.5), (1, 12), (1, 4.5)], INK)
    c.polygon([(8, 2.2), (13.8, 5), (8, 7.8), (2.2, 5)], (214, 170, 120, 255))
    c.polygon([(2, 6), (7.4, 8.7), (7.4, 14.2), (2, 11.5)], BROWN)
    c.polygon([(8.6, 8.7), (14, 6), (14, 11.5), (8.6, 14.2)], (132, 90, 50, 255))


def icon_attribute(c, data_id):
    c.polygon([(4, 3), (7.5, 6.5), (4, 10), (0.5, 6.5)], INK)
    c.polygon([(4, 4.4), (6.1, 6.5), (4, 8.6), (1.9, 6.5)], PARAM)
    c.rect(8, 5.5, 15, 7.5, GRID)
    if data_id:
        key(c, 4, 12.3, GOLD, 0.95)


ICONS = {
    5002: (32, icon_database),
    5003: (16, lambda c: (column(c), key(c, 4, 11.5, GOLD))),
    5004: (16, lambda c: (column(c), key(c, 4, 11.5, TEAL))),
    5005: (16, lambda c: parameter(c, PARAM)),
    5006: (16, lambda c: method(c, GREY)),
    5008: (16, icon_comment),
    5009: (16, lambda c: bad(c, 8, 8, 7.2)),
    5010: (32, icon_folder),
    5011: (32, icon_app),
    5020: (16, lambda c: grid(c, 1, 2, 15, 14, TABLE)),
    5021: (16, lambda c: (grid(c, 1, 2, 15, 14, VIEW), c.disc(11, 11, 3.6, PAPER, INK, 1.0),
                          c.ellipse(11, 11, 1.4, 1.4, VIEW))),
    5022: (16, lambda c: (grid(c, 1, 2, 15, 14, QUERY), c.disc(10, 10, 3.4, PAPER, INK, 1.2),
                          c.line(12.4, 12.4, 15, 15, 2.0, INK))),
    5023: (16, lambda c: class_box(c, CPP)),
    5024: (16, lambda c: class_box(c, JAVA)),
    5025: (16, lambda c: (class_box(c, CPP), bad(c))),
    5026: (16, lambda c: (class_box(c, JAVA), bad(c))),
    5027: (16, lambda c: (class_box(c, CPP), done(c))),
    5028: (16, lambda c: (class_box(c, JAVA), done(c))),
    5029: (16, lambda c: (class_box(c, CPP), done(c), bad(c))),
    5030: (16, lambda c: (class_box(c, JAVA), done(c), bad(c))),
    5031: (16, lambda c: icon_attribute(c, False)),
    5032: (16, lambda c: icon_attribute(c, True)),
    5033: (16, column),
    5034: (16, icon_file),
    5035: (16, icon_package),
    6002: (16, lambda c: method(c, METHOD)),
    6003: (32, lambda c: (class_box(c, METHOD, 1, 1, 12, 12), c.disc(11, 11, 4.6, METHOD, INK, 0.7),
                          arrow(c, 8.4, 11, 14, 1.1, PAPER))),
}


def contact_sheet(paths, target, zoom=8):
    """One picture with every icon enlarged on a checked background."""
    cells = []
    for number, path in paths:
        c = draw(number)
        cells.append(c)
    cell = 32 * zoom + 8
    cols = 7
    rows = (len(cells) + cols - 1) // cols
    sheet = Canvas(1)
    sheet.size = cols * cell
    height = rows * cell
    sheet.px = [[(230, 230, 230, 255) if ((x // 16 + y // 16) % 2) else (250, 250, 250, 255)
                 for x in range(sheet.size)] for y in range(height)]
    for i, c in enumerate(cells):
        ox = (i % cols) * cell + 4
        oy = (i // cols) * cell + 4
        z = 32 * zoom // c.size
        for y in range(c.size):
            for x in range(c.size):
                p = c.px[y][x]
                if p[3] == 0:
                    continue
                for yy in range(z):
                    row = sheet.px[oy + y * z + yy]
                    for xx in range(z):
                        bg = row[ox + x * z + xx]
                        a = p[3] / 255.0
                        row[ox + x * z + xx] = tuple(round(p[k] * a + bg[k] * (1 - a)) for k in range(3)) + (255,)
    raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in sheet.px)
    def chunk(tag, data):
        body = tag + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    head = struct.pack('>IIBBBBB', sheet.size, height, 8, 6, 0, 0, 0)
    with open(target, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def draw(number):
    size, painter = ICONS[number]
    c = Canvas(size)
    painter(c)
    return c


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(os.path.dirname(here), 'zorar310')
    os.makedirs(folder, exist_ok=True)
    written = []
    for number in sorted(ICONS):
        path = os.path.join(folder, '%d.png' % number)
        with open(path, 'wb') as f:
            f.write(draw(number).png())
        written.append((number, path))
    if len(argv) > 2 and argv[1] == '--sheet':
        contact_sheet(written, argv[2])
    print('%d icons written to %s' % (len(written), folder))


if __name__ == '__main__':
    main(sys.argv)
