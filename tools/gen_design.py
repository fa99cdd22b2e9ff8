#!/usr/bin/env python3
"""Writes the shipped client design dist/designs/standard/: its client.qzc,
the pictures of its ico/ folder (GIF87a, drawn here) and its files/.

Standard library only. Run from the source root.
"""
import math
import os
import struct

OUT = os.path.join("dist", "designs", "standard")
NAME = "Standard"

# The universal timer's default pictures, in the order the editor copies them.
TIMER = ["XZ002", "XZ101", "XZ303", "XZ003", "XZ004", "XZ005", "XZ108", "XZ109", "XZ110",
         "XTN22", "XTN33", "XTN42", "XTN52", "XZ501", "XZ502", "XZ901", "XZ902",
         "uz1_akt1", "uz1_dea1"]


def gif(width, height, palette, pixels):
    """GIF87a with a 256-entry colour table; LZW codes stay 9 bits wide
    because the table is cleared before it can grow."""
    pal = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    out = bytearray(b"GIF87a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    for r, g, b in pal:
        out += bytes((r, g, b))
    out += b","
    out += struct.pack("<HHHHB", 0, 0, width, height, 0)
    out += bytes((8,))
    codes = []
    for i, p in enumerate(pixels):
        if i % 100 == 0:
            codes.append(256)
        codes.append(p)
    codes.append(257)
    data = bytearray()
    acc = nbits = 0
    for c in codes:
        acc |= c << nbits
        nbits += 9
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 0xFF)
    for k in range(0, len(data), 255):
        chunk = data[k:k + 255]
        out += bytes((len(chunk),)) + chunk
    out += b"\x00;"
    return bytes(out)


def colour_of(name):
    h = 0
    for ch in name:
        h = (h * 31 + ord(ch)) & 0xFFFFFF
    return (60 + h % 160, 60 + (h >> 8) % 160, 60 + (h >> 16) % 160)


def draw_icon(name, size=32, shape="square"):
    """A rounded tile in the name's colour with a white mark: a clock for the
    timer pictures, a bulb, an arrow or a folder for the others."""
    palette = [(255, 255, 255), colour_of(name), (30, 30, 30), (250, 250, 250)]
    px = []
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            inside = max(abs(dx), abs(dy)) <= c - 1 and not (abs(dx) > c - 4 and abs(dy) > c - 4)
            p = 1 if inside else 0
            r = math.hypot(dx, dy)
            if shape == "clock":
                if abs(r - (c - 6)) < 1.2:
                    p = 3
                elif (abs(dx) < 1 and -c + 9 < dy < 0) or (abs(dy) < 1 and 0 < dx < c - 10):
                    p = 2
            elif shape == "bulb":
                if r < c - 9 and dy < 4:
                    p = 3
                elif abs(dx) < 4 and 4 <= dy < 11:
                    p = 2
            elif shape == "arrow":
                if abs(dy) < 2 and -9 < dx < 9 or (dx > 2 and abs(dy) < 9 - dx):
                    p = 3
            elif shape == "folder":
                if -8 < dx < 10 and -5 < dy < 9 or (-8 < dx < 0 and -8 < dy <= -5):
                    p = 3
            px.append(p)
    return gif(size, size, palette, px)


# Looks of the design: key, caption with folder path, file, shape.
ICONS = [
    ("MENU_ITEM", "Men\u00fc\\Eintrag", "menu_item.gif", "arrow"),
    ("MENU_FOLDER", "Men\u00fc\\Ordner", "menu_folder.gif", "folder"),
    ("LAMP_OFF", "Symbole\\Lampe aus", "lamp_off.gif", "bulb"),
    ("LAMP_ON", "Symbole\\Lampe an", "lamp_on.gif", "bulb"),
    ("BACK", "Men\u00fc\\Zur\u00fcck", "back.gif", "arrow"),
    ("UZ1_AKT1", "Men\u00fc&Query\\Masken\\Universal-Zeitschaltuhr aktiv", "uz1_akt1.gif", "clock"),
    ("UZ1_DEA1", "Men\u00fc&Query\\Masken\\Universal-Zeitschaltuhr deaktiv", "uz1_dea1.gif", "clock"),
]


def client_file():
    kinds = ["MENU_FOLDER", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM",
             "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM", "MENU_ITEM"]
    lines = [
        "!QZCLIENT",
        "# Client design " + NAME + ": 800x600 panel, second size 1024x768",
        "0|1.1",
        "1|" + NAME + "|Standard-Client (800x600)|0|1|1|0|0|1",
        "2|0",
        "3|800|600|1024|768",
        "4|16|16",
        "5|32|32",
        "6|Zeitschaltuhr|Schaltzeiten|XZ002.gif",
        "7|Ferienkalender|Feiertage|XZ101.gif",
        "8|Universal-Zeitschaltuhr|Schaltpunkte|uz1_akt1.gif",
        "9|CHART|800|600|Arial|10",
    ]
    lines.append("100|SYS_BACK|Zur\u00fcck|back.gif|image/gif")
    lines.append("100|SYS_HOME|Start|menu_folder.gif|image/gif")
    for key, caption, file, _ in ICONS:
        lines.append("|".join(["101", key, caption, file, "image/gif"]))
    for name in TIMER:
        if name.startswith("uz1"):
            continue
        lines.append("|".join(["101", name, "Men\u00fc&Query\\Masken\\Zeitschaltuhr " + name, name + ".gif",
                               "image/gif"]))
    lines.append("110|" + "|".join(kinds))
    lines.append("111|" + "|".join(["BACK"] * 13))
    lines.append("112|MENU_ITEM")
    lines.append("116|BACK")
    lines.append("117|1")
    lines += [
        "200|1|TXT_ONOFF|Texte\\Ein/Aus|1|Ein|Aus||",
        "201|1||0|0|Aus",
        "201|1||1|1|Ein",
        "200|2|14BTXT|14-Byte Text|3||||",
        "300|1|SYM_LAMP|Symbole\\Lampe|1|LAMP_OFF",
        "301|1||1|1|LAMP_ON|0",
        "300|2|UZ1|Knopf\\Universal-Zeitschaltuhr|1|UZ1_AKT1",
        "301|2||0|0|UZ1_DEA1|0",
        "400|1|BOX_STATE|Felder\\Zustand|1",
        "401|1||0|0|255",
        "401|1||1|1|65280",
        # 700: number, caption, client font, size, bold, HTML font, size, bold
        "700|1|Standard|Arial|12|0|Arial|12|0",
        "700|2|Titel|Arial|16|1|Arial|16|1",
        # 701: caption, role, font number, colour
        "701|Systemschriften\\Titelzeile|Titel1|2|0",
        "701|Systemschriften\\Text|Text1|1|0",
        "600|client.css|text/css|Darstellung",
        "800|F1|Hilfe",
        "900|1|Bitte w\u00e4hlen",
        "900|2|Zur\u00fcck",
    ]
    return "\r\n".join(lines) + "\r\n"


def main():
    ico = os.path.join(OUT, "ico")
    files = os.path.join(OUT, "files")
    os.makedirs(ico, exist_ok=True)
    os.makedirs(files, exist_ok=True)
    with open(os.path.join(OUT, "client.qzc"), "wb") as f:
        f.write(client_file().encode("cp1252"))
    for key, _, file, shape in ICONS:
        with open(os.path.join(ico, file), "wb") as f:
            f.write(draw_icon(key, 32, shape))
    for name in TIMER:
        with open(os.path.join(ico, name + ".gif"), "wb") as f:
            f.write(draw_icon(name, 32, "clock"))
    with open(os.path.join(files, "client.css"), "w", newline="\r\n") as f:
        f.write("body { font-family: Arial, sans-serif; background: #ffffff; }\n")


if __name__ == "__main__":
    main()
