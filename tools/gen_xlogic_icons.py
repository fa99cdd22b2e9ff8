#!/usr/bin/env python3
"""Draws the block icons dist/dat/xlogic/ico<gate>.ico (16x16, 32 bit) for
every gate of dist/dat/logstruc.txt: a frame in the colour of the gate's
kind with a small pattern that differs from gate to gate."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLOURS = {1: (40, 90, 200), 2: (30, 150, 60), 3: (220, 130, 20)}


def pixels(gate, kind):
    base = COLOURS.get(kind, (120, 120, 120))
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            if x in (0, 15) or y in (0, 15):
                c = (0, 0, 0, 255)
            elif x in (1, 14) or y in (1, 14):
                c = base + (255,)
            else:
                # Four bits of the gate number as a 2x2 pattern of squares.
                bit = ((y - 2) // 6) * 2 + ((x - 2) // 6)
                on = bit < 4 and (gate >> bit) & 1
                c = (base + (255,)) if on else (250, 250, 250, 255)
            row.append(c)
        rows.append(row)
    return rows


def ico(rows):
    data = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    mask = bytes(16 * 4)
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(data) + len(mask), 0, 0, 0, 0)
    image = header + bytes(data) + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22) + image


def main():
    out = os.path.join(ROOT, "dist", "dat", "xlogic")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "dist", "dat", "logstruc.txt"), encoding="cp1252") as f:
        for line in f:
            fields = line.strip().split("|")
            if len(fields) < 5 or fields[0] != "item":
                continue
            kind, gate = int(fields[3]), int(fields[4])
            with open(os.path.join(out, "ico%d.ico" % gate), "wb") as o:
                o.write(ico(pixels(gate, kind)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
