#!/usr/bin/env python3
"""Draws the editor bar pictures, the row images and the desktop backgrounds.

Standard library only: PNGs through zlib, BMPs by hand. Run from the source
root; the files land in dist/dat/.
"""
import os
import struct
import zlib

OUT = os.path.join("dist", "dat")
IMG = os.path.join(OUT, "img")

# 3x5 glyphs for the two-letter marks.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "K": "101101110101101", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101110011", "R": "110101110101101", "S": "011100010001110",
    "T": "111010010010010", "U": "101101101101111", "V": "101101101101010",
    "W": "101101111111101", "X": "101101010101101", "Z": "111001010100111",
    "1": "010110010010111", "4": "101101111001001", "@": "010101111100011",
    "!": "010010010000010", "*": "000101010101000", "i": "010000010010010",
}

# code: (group colour, mark)
GROUP_COLOURS = {
    1: (40, 90, 160), 2: (30, 140, 90), 3: (150, 80, 170), 4: (200, 130, 20), 5: (90, 110, 130),
    6: (60, 60, 60), 7: (190, 50, 40), 8: (20, 130, 150), 9: (120, 90, 50),
}
ENTRIES = {
    101: (1, "PR"), 102: (1, "KO"), 115: (1, "ST"), 112: (1, "14"),
    108: (2, "VI"), 107: (2, "ME"), 129: (2, "AB"), 106: (2, "BN"),
    131: (3, "GL"), 103: (3, "LL"), 104: (3, "SZ"), 105: (3, "SQ"), 130: (3, "AS"),
    113: (4, "ZU"), 135: (4, "EZ"), 114: (4, "FK"),
    116: (5, "DA"), 117: (5, "MA"), 110: (5, "KA"), 111: (5, "SL"), 122: (5, "TP"), 121: (5, "SB"),
    109: (6, "CA"),
    123: (7, "E@"), 124: (7, "SM"), 125: (7, "AN"), 126: (7, "A@"), 127: (7, "AS"), 128: (7, "AT"),
    119: (8, "IE"), 138: (8, "IR"), 134: (8, "14"), 120: (8, "IS"), 137: (8, "BI"), 132: (8, "SN"),
    133: (8, "WL"),
    118: (9, "TF"), 136: (9, "TA"),
}


def png(path, w, h, pixels):
    """pixels: rows of (r, g, b, a)."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(w)] for _ in range(h)]


def rounded(px, x0, y0, x1, y1, r, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            dx = max(x0 + r - x, 0, x - (x1 - 1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - 1 - r))
            if dx * dx + dy * dy <= r * r:
                px[y][x] = colour


def text(px, s, x, y, scale, colour):
    for ch in s:
        g = FONT.get(ch, FONT["*"])
        for i, bit in enumerate(g):
            if bit == "1":
                gx, gy = i % 3, i // 3
                for yy in range(scale):
                    for xx in range(scale):
                        px[y + gy * scale + yy][x + gx * scale + xx] = colour
        x += 4 * scale


def bar_picture(code, group, mark):
    r, g, b = GROUP_COLOURS[group]
    px = canvas(32, 32)
    rounded(px, 1, 1, 31, 31, 6, (r, g, b, 255))
    rounded(px, 3, 3, 29, 14, 4, (min(r + 40, 255), min(g + 40, 255), min(b + 40, 255), 255))
    text(px, mark, 5, 8, 3, (255, 255, 255, 255))
    png(os.path.join(IMG, "bar%02d.png" % (code - 100)), 32, 32, px)


def row_picture(index, colour, mark):
    px = canvas(16, 16)
    rounded(px, 0, 0, 16, 16, 7, colour + (255,))
    text(px, mark, 6, 3, 2, (255, 255, 255, 255)) if len(mark) == 1 else None
    png(os.path.join(IMG, "row%02d.png" % index), 16, 16, px)


def bmp(path, w, h, colour_at):
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = b"".join(bytes(colour_at(x, y)[::-1]) for x in range(w))
        rows.append(row + b"\x00" * (stride - w * 3))
    data = b"".join(rows)
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def background(path, accent):
    w, h = 360, 220

    def at(x, y):
        # A faint house outline on white.
        on = False
        if 80 <= x <= 280 and 100 <= y <= 200 and (x in (80, 81, 279, 280) or y in (199, 200)):
            on = True
        if 60 <= x <= 300 and 20 <= y <= 101:
            mid = 180
            edge = 20 + abs(x - mid) * 80 // 120
            on = on or abs(y - edge) <= 1
        if 160 <= x <= 200 and 150 <= y <= 200 and (x in (160, 200) or y == 150):
            on = True
        return accent if on else (255, 255, 255)

    bmp(path, w, h, at)


def main():
    os.makedirs(IMG, exist_ok=True)
    for code, (group, mark) in sorted(ENTRIES.items()):
        bar_picture(code, group, mark)
    row_picture(8, (200, 40, 30), "!")
    row_picture(9, (40, 110, 190), "*")
    row_picture(10, (60, 150, 70), "*")
    row_picture(11, (230, 160, 20), "i")
    background(os.path.join(OUT, "bgqz.bmp"), (205, 220, 240))
    background(os.path.join(OUT, "bgvx.bmp"), (240, 210, 205))


if __name__ == "__main__":
    main()
