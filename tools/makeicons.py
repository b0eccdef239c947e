#!/usr/bin/env python3
"""Draws the main window's small images (toolbar buttons, row status badges, tree images,
panel row marks) as PNG files: coloured badges with letters of a 3x5 pixel font.
   makeicons.py OUTDIR
The PNGs in ui/icons/ were made by this script; run it again after changing a picture."""
import os
import struct
import sys
import zlib

# A 3x5 pixel font: five rows of three pixels per glyph.
FONT = {
    'A': (".#.", "#.#", "###", "#.#", "#.#"), 'B': ("##.", "#.#", "##.", "#.#", "##."),
    'C': (".##", "#..", "#..", "#..", ".##"), 'D': ("##.", "#.#", "#.#", "#.#", "##."),
    'E': ("###", "#..", "##.", "#..", "###"), 'F': ("###", "#..", "##.", "#..", "#.."),
    'G': (".##", "#..", "#.#", "#.#", ".##"), 'H': ("#.#", "#.#", "###", "#.#", "#.#"),
    'I': ("###", ".#.", ".#.", ".#.", "###"), 'L': ("#..", "#..", "#..", "#..", "###"),
    'M': ("#.#", "###", "###", "#.#", "#.#"), 'N': ("##.", "#.#", "#.#", "#.#", "#.#"),
    'O': (".#.", "#.#", "#.#", "#.#", ".#."), 'P': ("##.", "#.#", "##.", "#..", "#.."),
    'R': ("##.", "#.#", "##.", "#.#", "#.#"), 'S': (".##", "#..", ".#.", "..#", "##."),
    'T': ("###", ".#.", ".#.", ".#.", ".#."), 'U': ("#.#", "#.#", "#.#", "#.#", "###"),
    'V': ("#.#", "#.#", "#.#", "#.#", ".#."), '1': (".#.", "##.", ".#.", ".#.", "###"),
    '2': ("##.", "..#", ".#.", "#..", "###"), '+': ("...", ".#.", "###", ".#.", "..."),
    '#': ("#.#", "###", "#.#", "###", "#.#"), '?': ("##.", "..#", ".#.", "...", ".#."),
    '!': (".#.", ".#.", ".#.", "...", ".#."), 'i': (".#.", "...", ".#.", ".#.", ".#."),
    'Y': ("#.#", "#.#", ".#.", ".#.", ".#."), 'X': ("#.#", "#.#", ".#.", "#.#", "#.#"),
}
FONT = {k: "".join(rows) for k, rows in FONT.items()}
for k, v in FONT.items():
    assert len(v) == 15, k


def png(path, w, h, px):
    raw = b"".join(b"\0" + bytes(c for p in px[y * w:(y + 1) * w] for c in p) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0, 0, 0, 0)] * (w * h)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, x1, y1, x2, y2, c):
        for y in range(y1, y2):
            for x in range(x1, x2):
                self.set(x, y, c)

    def badge(self, c, edge):
        # A rounded square with a darker rim.
        w, h = self.w, self.h
        self.rect(1, 1, w - 1, h - 1, edge)
        self.rect(2, 2, w - 2, h - 2, c)
        for x, y in ((1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)):
            self.set(x, y, (0, 0, 0, 0))

    def text(self, s, scale, c):
        tw = len(s) * 3 * scale + (len(s) - 1) * scale
        x0 = (self.w - tw) // 2
        y0 = (self.h - 5 * scale) // 2
        for n, ch in enumerate(s):
            g = FONT[ch]
            for gy in range(5):
                for gx in range(3):
                    if g[gy * 3 + gx] == '#':
                        self.rect(x0 + gx * scale, y0 + gy * scale,
                                  x0 + (gx + 1) * scale, y0 + (gy + 1) * scale, c)
            x0 += 4 * scale

    def save(self, path):
        png(path, self.w, self.h, self.px)


def darker(c):
    return (c[0] * 3 // 5, c[1] * 3 // 5, c[2] * 3 // 5, 255)


WHITE = (255, 255, 255, 255)
GREEN, BLUE, TEAL = (56, 142, 60, 255), (30, 100, 200, 255), (0, 130, 140, 255)
ORANGE, PURPLE, RED = (230, 120, 0, 255), (120, 60, 170, 255), (200, 40, 40, 255)
GREY, GOLD = (110, 110, 110, 255), (235, 180, 40, 255)

# Toolbar: (key, letters, colour) -- add, tag source, edit/lookup, options, tag.
TOOLBAR = [
    ("a1", "+F", GREEN), ("a2", "+P", GREEN), ("a3", "+D", GREEN), ("a4", "+S", GREEN),
    ("b1", "AU", BLUE), ("b2", "V2", BLUE), ("b3", "V1", BLUE), ("b4", "FN", BLUE),
    ("c1", "ED", PURPLE), ("c2", "PA", PURPLE), ("c3", "AL", TEAL), ("c4", "ML", TEAL),
    ("c5", "SO", ORANGE), ("c6", "VA", ORANGE),
    ("d1", "OP", GREY), ("d2", "i", GREY), ("e1", "T", RED), ("e2", "TA", RED),
]
# Row status by data source, and the tree's images.
STATUS = [
    ("a1", "A", GREEN), ("a2", "2", BLUE), ("a3", "1", TEAL), ("a4", "F", ORANGE),
    ("a5", "E", PURPLE), ("a6", "L", RED), ("a7", "?", GREY), ("a8", "!", GREY),
]
# Marks in front of the panels' rows: artist, album, title, track.
PANEL = [("artist", "A", BLUE), ("album", "L", TEAL), ("title", "T", PURPLE), ("track", "N", ORANGE)]
# The parse window's tools and the item marks in its cells: artist, album, title, track, year,
# disc number, and the clear tool.
PARSE = [
    ("a1", "A", BLUE), ("a2", "L", TEAL), ("a3", "T", PURPLE), ("a4", "N", ORANGE),
    ("a5", "Y", GREEN), ("a6", "D", RED), ("b1", "X", GREY),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "ui/icons"
    os.makedirs(out, exist_ok=True)
    for key, s, c in TOOLBAR:
        cv = Canvas(24, 24)
        cv.badge(c, darker(c))
        cv.text(s, 2, WHITE)
        cv.save(os.path.join(out, "tb_%s.png" % key))
    for key, s, c in STATUS:
        cv = Canvas(16, 16)
        cv.badge(c, darker(c))
        cv.text(s, 2 if len(s) == 1 else 1, WHITE)
        cv.save(os.path.join(out, "st_%s.png" % key))
    for key, s, c in PANEL:
        cv = Canvas(16, 16)
        cv.badge(c, darker(c))
        cv.text(s, 2, WHITE)
        cv.save(os.path.join(out, "pn_%s.png" % key))
    for key, s, c in PARSE:
        cv = Canvas(24, 24)
        cv.badge(c, darker(c))
        cv.text(s, 3, WHITE)
        cv.save(os.path.join(out, "pa_%s.png" % key))
        cv = Canvas(16, 16)
        cv.badge(c, darker(c))
        cv.text(s, 2, WHITE)
        cv.save(os.path.join(out, "pi_%s.png" % key))
    # The program's own icon (menus, the desktop entry) and the wizard's banner.
    cv = Canvas(48, 48)
    cv.badge(BLUE, darker(BLUE))
    cv.text("VB", 5, WHITE)
    cv.save(os.path.join(out, "verbeno.png"))
    cv = Canvas(420, 64)
    for x in range(420):
        shade = 200 - x * 120 // 420
        cv.rect(x, 0, x + 1, 64, (30, 60 + shade // 3, shade + 40, 255))
    cv.text("VERBENO", 6, WHITE)
    cv.save(os.path.join(out, "banner.png"))
    # Root nodes: a blue disc; folders: a gold folder.
    cv = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d <= 42:
                cv.set(x, y, BLUE if d > 20 else (120, 170, 240, 255))
    cv.save(os.path.join(out, "st_a9.png"))
    cv = Canvas(16, 16)
    cv.rect(1, 3, 7, 5, darker(GOLD))
    cv.rect(1, 5, 15, 14, darker(GOLD))
    cv.rect(2, 6, 14, 13, GOLD)
    cv.save(os.path.join(out, "folder.png"))
    names = sorted(f for f in os.listdir(out) if f.endswith(".png"))
    with open(os.path.join(os.path.dirname(out.rstrip("/")) or ".", "mainwin.qrc"), "w") as f:
        f.write('<RCC>\n  <qresource prefix="/mainwin">\n')
        for n in names:
            f.write('    <file>icons/%s</file>\n' % n)
        f.write('  </qresource>\n</RCC>\n')


main()
