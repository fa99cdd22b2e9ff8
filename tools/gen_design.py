#!/usr/bin/env python3
"""Writes the shipped client design dist/designs/standard/: its client.qzc,
the pictures of its ico/ folder (GIF87a, drawn here) and its files/.

Standard library only. Run from the source root.
"""
import math
import os
import struct
import zlib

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


def png(width, height, pixel, alpha=False):
    """An RGB PNG, or RGBA with alpha; pixel(x, y) gives the colour."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# Layout of the pages that the preview and the client program draw: a frame
# of 20 pixels, six navigation columns of 130, eight rows of 75, so that the
# visualisation work area is the panel's 800 x 600.
LAYOUT = [
    ("LLineC", 8), ("LSpace", 8), ("LBLeftW", 20), ("LBRightW", 20), ("LNavW", 130),
    ("LSep1H", 10), ("LSep2H", 6), ("LSep3H", 6), ("LSep4H", 10), ("LTitleH", 60), ("LLineH", 75), ("LNavH", 50),
    ("MSep2H", 6), ("MSep3H", 6), ("MSep4H", 10), ("MStatH", 40), ("MButtonH", 50),
    ("VBLeftW", 10), ("VBRightW", 10), ("VSep2H", 6), ("VSep3H", 6), ("VSep4H", 10),
    ("CamW", 320), ("CamH", 240), ("CAColAnz", 2), ("CARowAnz", 2), ("CATextH1", 20), ("CACamH1", 180),
    ("CACamW1", 240),
    ("LColBGTitel", "1F3A68"), ("LColBGZeile1", "EEF2F7"), ("LColBGZeile2", "DDE5EF"),
    ("MColBGTitel", "1F3A68"), ("MColBGInput", "FFF8DC"), ("VColBGTitel", "1F3A68"), ("VColBGWork", "FFFFFF"),
    ("BodyBG", "C8D2DE"), ("HasBorder", 2), ("BtnCol", 1),
]
L = dict(LAYOUT)
PAGE_H = (L["LLineC"] * L["LLineH"] + L["LTitleH"] + L["LNavH"] + L["LSep1H"] + L["LSep2H"] + L["LSep3H"]
          + L["LSep4H"])
WIDE = 6 * L["LNavW"]

FRAME, BAR, TITLE, ROW1, ROW2, NAV, NAV_OFF, MARK = ((52, 78, 120), (90, 120, 165), (31, 58, 104), (238, 242, 247),
                                                     (221, 229, 239), (64, 96, 150), (170, 180, 195),
                                                     (255, 255, 255))


def picture_keys():
    """Every key of a picture that the pages of the preview and of the client
    program ask for: frames, separators, cell backgrounds, navigation and
    the buttons of the function pages."""
    keys = ["X0", "XB0", "XBMR1", "XBML1", "XBVC0", "XBVG0", "XBVA0", "XT001", "XW001", "XF001", "XU001",
            "XD001", "XA021", "XA020", "XA011", "XA010"]
    for l in "LMV":
        keys += ["X%s%d" % (l, i) for i in range(1, 11)] + ["XB%sL0" % l, "XB%sR0" % l]
    keys += ["XBLL%d" % n for n in range(1, 13)] + ["XBLR%d" % n for n in range(1, 13)]
    for i in range(1, 7):
        for s in range(3):
            keys += ["%s%d%d" % (p, i, s) for p in ("XLN", "XTN", "XWN", "XFN", "XUN", "XAN", "XDN", "XVN",
                                                    "XBN")]
    for c in range(1, 13):
        keys += ["%s%02d%s" % (p, c, s) for p in ("XT", "XX", "XW") for s in "01"]
    return sorted(set(keys))


def arrow(kind, x, y, w, h):
    """The glyph of navigation column kind (1 back, 2 up, 3 down, 4 menu,
    5 query, 6 visualisation) in a w x h box."""
    cx, cy = x - w / 2.0, y - h / 2.0
    if kind == 1:
        return abs(cy) < 3 and -14 < cx < 14 or (-16 < cx < -4 and abs(cy) < cx + 16)
    if kind in (2, 3):
        d = cy if kind == 2 else -cy
        return abs(cx) < 3 and -14 < d < 14 or (-14 < d < -2 and abs(cx) < d + 14)
    if kind == 4:
        return -14 < cx < 14 and any(abs(cy - o) < 2 for o in (-8, 0, 8))
    if kind == 5:
        return abs(math.hypot(cx + 2, cy + 2) - 8) < 2 or (cx > 3 and cy > 3 and abs(cx - cy) < 2.5 and cx < 12)
    return (abs(cx) < 14 and abs(cy) < 10) and not (abs(cx) < 11 and abs(cy) < 7) or (abs(cx) < 6 and abs(cy) < 3)


# A 5 x 7 pixel font for the labels of the function pages' buttons.
GLYPHS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "t": [".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "<": ["...#.", "..##.", ".###.", "####.", ".###.", "..##.", "...#."],
    ">": [".#...", ".##..", ".###.", ".####", ".###.", ".##..", ".#..."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
}
GLYPH_SCALE = 3
# What each button of the function pages does, by key letters and position.
BUTTON_LABELS = {
    # number pad of the value, holiday, vacation and date pages
    "XX": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "<", "0", ">"],
    # the value page's own buttons (sign and decimal comma at 10 and 12)
    "XW": ["+1", "+10", "+", "-1", "-10", "-", "Min", "Max", "Null", "+/-", "OK", ","],
    # the timer page: the days, on and off, all days, time, new
    "XT": ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So", "Ein", "Aus", "Alle", "Zeit", "Neu"],
}


def label_mask(text, width, height):
    """The set of pixels of the text drawn centred in a width x height box."""
    scale = GLYPH_SCALE
    advance = 6 * scale
    left = (width - (advance * len(text) - scale)) // 2
    top = (height - 7 * scale) // 2
    on = set()
    for i, ch in enumerate(text):
        rows = GLYPHS[ch]
        for gy in range(7):
            for gx in range(5):
                if rows[gy][gx] == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            on.add((left + i * advance + gx * scale + sx, top + gy * scale + sy))
    return on


def button_picture(key):
    """A button of a function page: its frame, lit ("...1") or dim ("...0"),
    with the digit, sign, arrow or word of what it does."""
    w, h = 2 * L["LNavW"], L["MButtonH"]
    on = key.endswith("1")
    label = BUTTON_LABELS[key[:2]][int(key[2:4]) - 1]
    mask = label_mask(label, w, h)
    face = (120, 170, 90) if on else NAV_OFF
    ink = (20, 40, 20) if on else (95, 100, 115)

    def pixel(x, y):
        if x in (0, w - 1) or y in (0, h - 1):
            return FRAME
        return ink if (x, y) in mask else face
    return w, h, pixel


def key_picture(key):
    """Size and pixels of the picture of a key (RGBA for "X0")."""
    lw, nw, nh = L["LBLeftW"], L["LNavW"], L["LNavH"]
    if key == "X0":
        # The spacer: fully transparent, so that nothing it stretches over
        # is hidden.
        return L["LSpace"], 1, lambda x, y: (0, 0, 0, 0)
    if len(key) == 3 and key[1] in "LMV" or key in ("XL10", "XM10", "XV10"):
        n = int(key[2:])
        if n in (1, 6):
            return lw, PAGE_H, lambda x, y: BAR if x in (0, lw - 1) else FRAME
        return WIDE, 10, lambda x, y: BAR if y in (0, 9) else FRAME
    if key.startswith("XB") and key[-2:] in ("L0", "R0") and key[2] in "LMV":
        w = 5 * nw if key[-2] == "L" else nw
        return w, L["LTitleH"], lambda x, y: TITLE
    if key.startswith("XBLL") or key.startswith("XBLR"):
        n = int(key[4:])
        w = WIDE if key[3] == "L" else nw
        colour = ROW1 if n % 2 else ROW2
        return w, L["LLineH"], lambda x, y: BAR if y == L["LLineH"] - 1 else colour
    if key in ("XBML1", "XBMR1"):
        return (5 * nw if key == "XBML1" else nw), L["MStatH"], lambda x, y: (255, 248, 220)
    if key == "XB0":
        return nw, L["LLineH"], lambda x, y: ROW1
    if key[:2] == "XB" and key[-1] == "0":
        return 5 * nw, L["LTitleH"], lambda x, y: TITLE
    if len(key) == 5 and key[2] == "N":
        kind, state = int(key[3]), key[4]
        back = NAV if state == "1" else NAV_OFF
        return nw, nh, lambda x, y: MARK if arrow(kind, x, y, nw, nh) else (BAR if y in (0, nh - 1) else back)
    if len(key) == 5 and key[:2] in BUTTON_LABELS and key[2:4] != "00":
        return button_picture(key)
    # The status pictures of the function pages.
    on = key.endswith("1")
    return 64, 40, lambda x, y: FRAME if x in (0, 63) or y in (0, 39) else ((120, 170, 90) if on else NAV_OFF)


def key_file(key):
    return key.lower() + ".png"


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
    for key in picture_keys():
        lines.append("|".join(["100", key, "Rahmen\\" + key, key_file(key), "image/png"]))
    # The extended timer's page shows four of the timer pictures by key.
    for key in ("XZ002", "XZ003", "XZ005", "XZ101"):
        lines.append("|".join(["100", key, "Rahmen\\" + key, key + ".gif", "image/gif"]))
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
        "700|3|Klein|Arial|10|0|Arial|10|0",
        # 701: caption, role, font number, colour (red in the lowest byte)
        "701|Systemschriften\\Titelzeile|Titel1|2|16777215",
        "701|Systemschriften\\Text|Text1|1|0",
        "701|Systemschriften\\Untertitel|Titel2|1|15132390",
        "701|Systemschriften\\Zeile 1|Line1|1|0",
        "701|Systemschriften\\Zeile 2|Line2|3|6697728",
        "701|Systemschriften\\Zeitschaltuhr|Timer|1|0",
        "701|Systemschriften\\Datum|Date|1|0",
        "701|Systemschriften\\Urlaub|Urlaub|1|0",
        "701|Systemschriften\\Feiertage|FT|1|0",
        "701|Systemschriften\\Meldung 1|Meld1|1|0",
        "701|Systemschriften\\Meldung 2|Meld2|3|6697728",
        "701|Systemschriften\\Buddy 1|Buddy1|1|0",
        "701|Systemschriften\\Buddy 2|Buddy2|3|6697728",
        "701|Systemschriften\\Kameraarchiv 1|CamArch1|3|0",
        "701|Systemschriften\\Kameraarchiv 2|CamArch2|3|6697728",
        "701|Systemschriften\\Wert|Wert|2|0",
        "600|client.css|text/css|Darstellung",
        "800|F1|Hilfe",
    ]
    lines += ["800|%s|%s" % (k, v) for k, v in LAYOUT]
    lines += [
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
    for key in picture_keys():
        w, h, pixel = key_picture(key)
        with open(os.path.join(ico, key_file(key)), "wb") as f:
            f.write(png(w, h, pixel, alpha=key == "X0"))
    with open(os.path.join(files, "client.css"), "w", newline="\r\n") as f:
        f.write("body { font-family: Arial, sans-serif; background: #ffffff; }\n")


if __name__ == "__main__":
    main()
