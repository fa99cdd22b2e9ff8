#!/usr/bin/env python3
"""Draws dist/dat/cam.bmp, the camera glyph the designer shows on camera
elements: a 20x14 24-bit bitmap, standard library only. Run from the source
root."""
import os
import struct

W, H = 20, 14
TEAL = (0x00, 0x80, 0x80)
BODY = (0x30, 0x30, 0x30)
LENS = (0xF0, 0xF0, 0xF0)
RED = (0xE0, 0x20, 0x20)

# Rows from the top: . teal, # body, o lens, r light.
ART = [
    "....................",
    "......####..........",
    "..##############....",
    "..##############.###",
    "..#####oooo#####.###",
    "..####oooooo####.###",
    "..####oo##oo########",
    "..####oo##oo########",
    "..####oooooo####.###",
    "..#####oooo#####.###",
    "..##############.###",
    "..#r############....",
    "..##############....",
    "....................",
]
COLOURS = {".": TEAL, "#": BODY, "o": LENS, "r": RED}


def main():
    stride = (W * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(ART):  # bottom-up
        line = bytearray()
        for ch in row:
            r, g, b = COLOURS[ch]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path = os.path.join("dist", "dat", "cam.bmp")
    with open(path, "wb") as f:
        f.write(header + info + pixels)
    print(path, "written")


if __name__ == "__main__":
    main()
