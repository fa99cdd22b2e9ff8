#!/usr/bin/env python3
"""Loopback stand-in for the building server's client interface.

Raw TCP: reads one request ("GET /qzgui?<query>" with the "gzip" line, or
"get /<picture>?<query>"), answers, and closes. It issues TAN, HND and POS at
init, checks every signed request against the user's password and the
request counter, and serves a small design of its own: fonts, layout
parameters, list and query pages, visualisation records and pictures.

Usage: client_server.py --port 0 [--scenario S] [--log FILE] [--version V]
                        [--portal-port 0 --portal-addr ADDR]
Prints "PORT <n>" (and "PORTAL <n>") on stdout once it listens.

With --stamm <tdaten folder> it serves, instead of its own design, the
compiled master data of a project (stamm.dat and the icons below dat/ico/)
as the first client of that project sees it: its users, fonts, layout keys,
menu pages and pictures.

Scenarios: normal, gzip, gzipflags, badmagic, error, oversized-first,
silent, keepopen, close-early, endless.

Besides the server it runs a camera on a port of its own ("CAMERA <n>"):
HTTP/1.0 pictures, one behind Basic authorisation, and the faults of a
camera: silence, early close, an endless body, a reply that is no picture,
a reply without status line, and a slow picture.
"""
import argparse
import base64
import gzip
import hashlib
import os
import socket
import socketserver
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, HTTPServer

USERS = {
    "anna": "geheim".encode("cp1252"),
    "j\u00f6rg": "P\u00e4sswort".encode("cp1252"),
    "lang": b"x" * 70,
}

ARGS = None
STATE = {
    "user": None, "tan": b"", "hnd": b"", "pos": 5, "counter": 0,
    "lamp": False, "lamp_changed": False, "query_changed": True,
    "list": 1, "gl_count": 0, "seq": 0,
}
LOCK = threading.Lock()


def log(line):
    if ARGS.log:
        with open(ARGS.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")


def pads(password):
    p = password + b"\0" * max(0, 64 - len(password))
    inner = bytes(b ^ 0x36 for b in p[:64]) + p[64:]
    outer = bytes(b ^ 0x5C for b in p[:64]) + p[64:]
    return inner, outer


def code_for(password, tan, counter, q_with_hnd, pos):
    inner_pad, outer_pad = pads(password)
    inner = hashlib.md5(inner_pad + tan + str(counter).encode() + q_with_hnd).hexdigest().upper()
    outer = hashlib.md5(outer_pad + inner.encode()).hexdigest().upper()
    start = pos  # POS value; the code starts at the 1-based position POS + 1
    return outer[start:start + 10].encode()


def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def gif(w, h, frames, delay=2):
    """An animated GIF of plain colour frames, one palette of 4 colours.
    LZW with 3-bit codes kept by sending a clear code every two pixels."""
    pal = [(0, 0, 0), (255, 0, 0), (0, 0, 255), (0, 255, 0)]
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0)
    out += b"".join(bytes(c) for c in pal)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for idx in frames:
        out += b"\x21\xf9\x04\x00" + struct.pack("<H", delay) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        codes = []
        pixels = [idx] * (w * h)
        for i in range(0, len(pixels), 2):
            codes.append(4)
            codes.extend(pixels[i:i + 2])
        codes.append(5)
        bits, nbits, data = 0, 0, bytearray()
        for c in codes:
            bits |= c << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        out += b"\x02"
        for i in range(0, len(data), 255):
            part = bytes(data[i:i + 255])
            out += bytes([len(part)]) + part
        out += b"\x00"
    return out + b"\x3b"


def cam_colour(cid):
    return ((cid * 37) % 256, 120, 200)


PICTURES = {
    "ico_lamp": (8, 8, (255, 255, 0)),
    "ico_menu": (8, 8, (0, 255, 255)),
    "xb0": (4, 4, (40, 40, 40)),
    "title": (8, 8, (255, 0, 255)),
}
for _n in ("xl1", "xl2", "xl3", "xl4", "xl5", "xl6"):
    PICTURES[_n] = (4, 4, (128, 128, 128))
for _k in range(1, 7):
    for _s in (1, 2, 3):
        PICTURES["xln%d%d" % (_k, _s)] = (6, 6, (200, 10 * _k, 20 * _s))

FONTS = (
    '<FONTS><FONT id="1" name="Arial" size="10" bold="0"/>'
    '<FONT id="2" name="Arial" size="14" bold="1"/>'
    '<FONT id="101" name="Zuviel" size="9" bold="0"/></FONTS>'
    '<SYSFONTS>'
    '<FONT key="TITEL1" name="Arial" size="12" bold="1" color="FFFFFF"/>'
    '<FONT key="TITEL2" name="Arial" size="9" bold="0" color="FFFFFF"/>'
    '<FONT key="LINE1" name="Arial" size="11" bold="0" color="000000"/>'
    '<FONT key="line2" name="Arial" size="8" bold="0" color="333333"/>'
    '</SYSFONTS>'
)

PARAS = [
    ("LNAVW", "60"), ("LLINEH", "40"), ("LLINEC", "4"), ("LTITLEH", "50"), ("LNAVH", "40"),
    ("LSEP1H", "5"), ("LSEP2H", "5"), ("LSEP3H", "5"), ("LSEP4H", "5"),
    ("LBLEFTW", "10"), ("LBRIGHTW", "10"), ("VBLEFTW", "10"), ("VBRIGHTW", "10"),
    ("HASBORDER", "2"), ("BTNCOL", "1"), ("LSPACE", "4"),
    ("LCOLBGTITEL", "FF0000"), ("LCOLBGZEILE1", "00FF00"), ("LCOLBGZEILE2", "0000FF"),
    ("BODYBG", "101010"), ("lnavw", "999"),
    ("MSTATH", "20"), ("MBUTTONH", "35"), ("CAMW", "320"), ("CAMH", "240"),
    ("CACOLANZ", "3"), ("CAROWANZ", "2"), ("CACAMW1", "40"), ("CACAMH1", "30"), ("CATEXTH1", "15"),
    ("CACAMW2", "200"), ("CACAMH2", "120"), ("CATEXTH2", "20"), ("CABGCOL", "202020"),
    ("VCOLBGTITEL", "800000"), ("VCOLBGWORK", "400000"), ("MCOLBGTITEL", "008000"), ("MCOLBGINPUT", "000080"),
]

# (id, typ, pid, txt1, txt2, ico, hcmd, click)
LISTS = {
    1: ("Hauptmen\u00fc", "Haus", "title", [
        (11, 0, 0, "Licht K\u00fcche", "Aus", "ico_lamp", 1, 1),
        (12, 1, 2, "Untermen\u00fc", "", "ico_menu", 0, 1),
        (13, 8, 0, "Zeitschaltung", "", "", 1, 1),
        (14, 0, 0, "Info &amp; Hilfe", "", "ico_none", 0, 0),
        (15, 0, 0, "Rolladen", "", "ico_lamp", 1, 1),
        (16, 1, 3, "Weiter", "", "", 1, 1),
    ]),
    2: ("Untermen\u00fc", "", "", [
        (21, 0, 0, "Heizung", "21 \u00b0C", "", 1, 1),
        (22, 1, 1, "Zur\u00fcck", "", "", 0, 1),
    ]),
}
QUERIES = {
    5: ("Abfrage", "Meldungen", [
        (51, 0, 0, "Fenster offen", "ja", "", 1, 1),
        (52, 31, 6, "Details", "", "", 0, 1),
        (53, 1, 2, "Liste 2", "", "", 0, 1),
        (54, 0, 0, "Wert 4", "", "", 0, 0),
        (55, 0, 0, "Wert 5", "", "", 0, 0),
        (56, 0, 0, "Wert 6", "", "", 0, 0),
    ]),
    6: ("Details", "", [(61, 0, 0, "Detail", "", "", 0, 0)]),
}


CAMERA = {"port": 0, "user": "kamera", "password": "bild"}
CAM_AUTH = base64.b64encode(b"kamera:bild").decode()


def visu_page(vid):
    """Visualisation records by page ID (colours as decimal 0xRRGGBB numbers);
    None for the plain default page."""
    cam_port = CAMERA["port"]
    if vid == 20:
        return ('<VISU txt1="Wohnen" txt2="EG" ico="title" bg="" qanz="1" pop="0"/><ITEMS>'
                '<BOX id="31" typ="0" pid="0" x="10" y="10" w="60" h="30" col="255" hcmd="1" click="1"/>'
                '<TXT id="32" typ="1" pid="21" x="80" y="10" w="100" h="30" bord="5" fcol="16777215" bgcol="16711680" fid="1" align="1" txt="Licht" hcmd="0" click="1"/>'
                '<ICO id="33" typ="8" pid="0" x="10" y="50" w="20" h="20" ico="ico_lamp" hcmd="0" click="1"/>'
                '<CAM id="5" typ="0" pid="0" x="40" y="50" w="40" h="30" url="" auth="" hcmd="0" click="0"/>'
                '<BOX id="35" typ="0" pid="0" x="70" y="60" w="30" h="30" col="65280" hcmd="0" click="0"/>'
                '<BOX id="36" typ="0" pid="0" x="200" y="10" w="20" h="20" col="-1" hcmd="0" click="1"/>'
                '</ITEMS>')
    if vid == 21:
        items = "".join('<CAM id="%d" typ="0" pid="0" x="%d" y="%d" w="20" h="15" url="" auth="" hcmd="0" click="0"/>'
                        % (100 + i, (i % 7) * 24, (i // 7) * 18) for i in range(21))
        return '<VISU txt1="Kameras" txt2="" ico="" bg="" qanz="0" pop="0"/><ITEMS>' + items + '</ITEMS>'
    if vid == 22:
        return ('<VISU txt1="Anim" txt2="" ico="" bg="" qanz="0" pop="0"/><ITEMS>'
                '<ICO id="41" typ="0" pid="0" x="10" y="10" w="40" h="40" ico="anim" hcmd="0" click="0"/>'
                '<BOX id="42" typ="0" pid="0" x="30" y="30" w="30" h="30" col="16776960" hcmd="0" click="0"/>'
                '<BOX id="43" typ="0" pid="0" x="150" y="10" w="10" h="10" col="65535" hcmd="0" click="0"/>'
                '</ITEMS>')
    if vid == 23:
        items = "".join('<CAM id="%d" typ="0" pid="0" x="%d" y="10" w="20" h="15" url="127.0.0.1:%d/%s" auth="%s" hcmd="0" click="0"/>'
                        % (200 + i, i * 24, cam_port, path, auth)
                        for i, (path, auth) in enumerate([("slow.jpg", ""), ("auth.jpg", CAM_AUTH)]))
        return '<VISU txt1="Direkt" txt2="" ico="" bg="" qanz="0" pop="0"/><ITEMS>' + items + '</ITEMS>'
    if vid == 24:
        # Actions of every kind, one box each, in a row.
        acts = [0, 1, 7, 8, 20, 21, 22, 23, 24, 25, 100, 101, 104, 105, 106]
        items = "".join('<BOX id="%d" typ="%d" pid="21" x="%d" y="0" w="10" h="10" col="8421504" hcmd="1" click="1"/>'
                        % (300 + i, a, i * 12) for i, a in enumerate(acts))
        return '<VISU txt1="Aktionen" txt2="" ico="" bg="" qanz="0" pop="0"/><ITEMS>' + items + '</ITEMS>'
    return None


MASKS = {
    70: '<CAM txt1="Kamera" txt2="Tor" ico="title" mot="1" wait="200" w="640" h="360" url="" auth=""/>'
        '<TAST pos="1" ico="xk1"/><TAST pos="3" ico="xk3"/><TAST pos="9" ico="xk9"/>',
    80: '<TIM txt1="Zeitschaltung" txt2="Flur" ico="title" days="0123" frm="0730" to="123" act="1"/>',
    81: '<TIM txt1="Kaputt" days="9x3" frm="ab" to="" act=""/>',
    90: '<VAL txt1="Sollwert" txt2="" ico="" min="5" max="30" einh="C" prec="2" val="21.0"/>',
    91: '<VAL txt1="Wert" min="x" max="" einh="" prec="-3" val="abc"/>',
    100: '<VAC txt1="Urlaub" txt2="" ico="" frm="20241224" to="20250102" act="0"/>',
    101: '<VAC txt1="Urlaub" frm="20250102" to="20241224" act="1"/>',
    110: '<HOL txt1="Feiertage" txt2="" ico="" days="0115320"/>',
    120: '<DATE txt1="Datum" txt2="" ico="" date="202412241830"/>',
    121: '<DATE txt1="Datum" date="2024"/>',
    140: '<MSG txt1="Meldungen" txt2="" ico=""/>',
    150: '<BUD txt1="Buddies" txt2="" ico=""/>',
    160: '<GRAF txt1="Grafik" txt2="" ico=""/>',
    170: '<CAMA txt1="Archiv" txt2="" ico=""/>',
    180: '<UHR txt1="Uhr" txt2="Heizung" ico="title" trenn=" | "/>',
}


def enc(s):
    return s.encode("cp1252")


STAMM = None


def stamm_fields(line):
    """The fields of one master-data record, quotes taken off."""
    out = []
    for f in line.split("|"):
        out.append(f[1:-1] if len(f) >= 2 and f[0] == '"' and f[-1] == '"' else f)
    return out


def load_stamm(folder):
    """What the server keeps of the compiled master data for client 1; the
    layout keys go out in upper case, as the server sends them."""
    text = open(os.path.join(folder, "stamm.dat"), "rb").read().decode("cp1252")
    d = {"bgi": "0", "users": {}, "start": {}, "fonts": {}, "sysfonts": [], "paras": [], "pics": {}, "pages": {},
         "items": [], "functions": {}, "commands": set()}
    for line in text.split("\r\n"):
        if not line or line.startswith("#"):
            continue
        f = stamm_fields(line)
        kind = f[0]
        if kind == "8005":
            d["users"][f[2]] = {"number": f[1], "alias": f[3], "password": f[4].encode("cp1252")}
        elif kind == "8013" and f[1] == "1":
            d["start"][f[2]] = {"lst": f[3], "qry": f[4], "vis": f[5], "go": f[6]}
        elif kind == "8044" and f[1] == "1":
            d["fonts"][f[2]] = (f[3], f[4], f[5])
        elif kind == "8074" and f[1] == "1":
            d["sysfonts"].append((f[2], f[3], f[4]))
        elif kind == "8065" and f[1] == "1":
            d["paras"].append((f[2].upper(), f[3]))
        elif kind == "8012" and f[1] == "1":
            d["bgi"] = f[6]
        elif kind == "8021" and f[1] == "1":
            client, _, name = f[3].partition("/")
            d["pics"][f[2].lower()] = os.path.join(folder, "dat", "ico", client, name)
        elif kind == "8014":
            d["pages"][f[1]] = (f[2], f[10], f[6])
        elif kind == "8017":
            d["items"].append({"page": f[1], "id": f[2], "txt1": f[3], "ico": f[7], "txt2": f[11]})
        elif kind == "8022":
            d["functions"][f[1]] = (f[2], f[3] if len(f) > 3 else "0")
        elif kind == "8020":
            d["commands"].add(f[1])
    return d


def stamm_user(user):
    """Number, alias and start pages of a user of the master data."""
    u = STAMM["users"][user]
    return u, STAMM["start"].get(u["number"], {"lst": "0", "qry": "0", "vis": "0", "go": "0"})


def stamm_command(cmd, pairs):
    """The replies of --stamm mode; None for a command it leaves to the
    built-in design."""
    if cmd == "login":
        u, start = stamm_user(STATE["user"])
        return enc('<QZ><HASH ico="s-i" bg="s-b" font="s-f" para="s-p"/><VIS bgi="%s" fv="0"/>'
                   '<USR txt="%s" lst="%s" qry="%s" vis="%s" go="%s"/></QZ>'
                   % (STAMM["bgi"], u["alias"], start["lst"], start["qry"], start["vis"], start["go"]))
    if cmd == "getfont":
        fonts = "".join('<FONT id="%s" name="%s" size="%s" bold="%s"/>' % (n, name, size, bold)
                        for n, (name, size, bold) in STAMM["fonts"].items())
        sysfonts = ""
        for key, n, colour in STAMM["sysfonts"]:
            name, size, bold = STAMM["fonts"].get(n, ("", "0", "0"))
            # The record holds RRGGBB in hex; the wire the number 0xRRGGBB.
            sysfonts += ('<FONT key="%s" name="%s" size="%s" bold="%s" color="%d"/>'
                         % (key, name, size, bold, int(colour or "0", 16)))
        return enc("<QZ><FONTS>%s</FONTS><SYSFONTS>%s</SYSFONTS></QZ>" % (fonts, sysfonts))
    if cmd == "getattr":
        return enc("<QZ><PARAS>" + "".join('<P key="%s" val="%s"/>' % kv for kv in STAMM["paras"])
                   + "</PARAS></QZ>")
    if cmd == "gl":
        lid = qget(pairs, "id", b"0").decode()
        frm = int(qget(pairs, "frm", b"1"))
        cnt = int(qget(pairs, "cnt", b"4"))
        title, subtitle, logo = STAMM["pages"].get(lid, ("Leer", "", ""))
        lines = []
        for it in STAMM["items"]:
            if it["page"] != lid:
                continue
            code, target = STAMM["functions"].get(it["id"], ("0", "0"))
            lines.append((int(it["id"]), int(code), int(target) if code == "1" else 0, it["txt1"], it["txt2"],
                          it["ico"], 1 if it["id"] in STAMM["commands"] else 0, 1))
        pgdn = 1 if frm - 1 + cnt < len(lines) else 0
        return enc('<QZ><PAG txt1="%s" txt2="%s" ico="%s" qanz="0" pgdn="%d" pop="0"/><LINES>%s</LINES></QZ>'
                   % (title, subtitle, logo, pgdn, line_tags(lines, frm, cnt)))
    if cmd == "glu":
        return b"<QZ></QZ>"
    return None


def line_tags(lines, frm, cnt):
    out = []
    for (i, t, p, a, b, ico, h, c) in lines[frm - 1:frm - 1 + cnt]:
        out.append('<LINE id="%d" typ="%d" pid="%d" txt1="%s" txt2="%s" ico="%s" hcmd="%d" click="%d"/>'
                   % (i, t, p, a, b, ico, h, c))
    return "".join(out)


def parse_query(q):
    pairs = []
    for part in q.split(b"&"):
        k, _, v = part.partition(b"=")
        pairs.append((k.decode("latin-1"), v))
    return pairs


def qget(pairs, key, default=b""):
    for k, v in pairs:
        if k == key:
            return v
    return default


def reply_for(path, query):
    """Returns (body bytes, status) for one request."""
    pairs = parse_query(query)
    if path == "qzgui":
        cmd = qget(pairs, "cmd").decode("latin-1")
        if cmd == "init":
            user = qget(pairs, "user").decode("cp1252")
            with LOCK:
                STATE["seq"] += 1
                STATE["user"] = user
                STATE["tan"] = ("T%08X" % (STATE["seq"] * 7919)).encode()
                STATE["hnd"] = ("H%05d" % STATE["seq"]).encode()
                STATE["counter"] = 0
            log("REQ init user=%s cid=%s ref=%s" % (user, qget(pairs, "cid").decode("cp1252"),
                                                    qget(pairs, "ref").decode("cp1252")))
            if user not in (STAMM["users"] if STAMM else USERS):
                return b"<QZ><ERROR>Unbekannter Benutzer</ERROR></QZ>", "init-unknown"
            return (b"<QZ><TAN>" + STATE["tan"] + b"</TAN><HND>" + STATE["hnd"] + b"</HND><POS>"
                    + str(STATE["pos"]).encode() + b"</POS></QZ>"), "init"
        # Every other command is signed and counted.
        if b"&code=" not in query:
            log("BAD nocode " + query.decode("latin-1"))
            return b"<QZ><ERROR>Kein Code</ERROR></QZ>", "bad"
        q, _, code = query.rpartition(b"&code=")
        with LOCK:
            pw = password_of(STATE["user"])
            want = code_for(pw, STATE["tan"], STATE["counter"] + 1, q, STATE["pos"])
            if qget(pairs, "hnd") != STATE["hnd"] or code != want:
                log("BAD code %s counter=%d" % (q.decode("latin-1"), STATE["counter"] + 1))
                return b"<QZ><ERROR>Code falsch</ERROR></QZ>", "bad"
            STATE["counter"] += 1
            counter = STATE["counter"]
        plain = q.rpartition(b"&hnd=")[0].decode("cp1252")
        log("REQ %d %s" % (counter, plain))
        return command(cmd, pairs), cmd
    # Pictures.
    name = qget(pairs, "id").decode("cp1252")
    if path in ("guicam", "guicamv"):
        # Camera threads sign with the counter they read; a command sent in
        # the meantime may have raised it by one.
        q, _, code = query.rpartition(b"&code=")
        with LOCK:
            pw = password_of(STATE["user"])
            ok = any(code == code_for(pw, STATE["tan"], c, q, STATE["pos"])
                     for c in (STATE["counter"], STATE["counter"] - 1))
        log("PIC %s %s %s" % (path, name, "OK" if ok else "BAD"))
        if ARGS.cam_delay:
            time.sleep(ARGS.cam_delay)
        return (png(8, 6, cam_colour(int(name or "0"))) if ok else b""), "pic"
    if path == "guiico" and name == "anim":
        log("PIC guiico anim")
        return gif(8, 8, [1, 2, 3], ARGS.gif_delay), "pic"
    if path in ("guicama", "guigraf"):
        q, _, code = query.rpartition(b"&code=")
        with LOCK:
            want = code_for(password_of(STATE["user"]), STATE["tan"], STATE["counter"], q, STATE["pos"])
        ok = code == want
        log("PIC %s %s %s" % (path, name, "OK" if ok else "BAD"))
        return (png(4, 4, (9, 9, 9)) if ok else b""), "pic"
    if qget(pairs, "hnd") != STATE["hnd"]:
        log("PIC %s %s BADHND" % (path, name))
        return b"", "pic"
    log("PIC %s %s" % (path, name))
    if STAMM is not None:
        file = STAMM["pics"].get(name.lower())
        if file and os.path.isfile(file):
            return open(file, "rb").read(), "pic"
        return b"Nicht gefunden", "pic"
    spec = PICTURES.get(name)
    return (png(*spec) if spec else b"Nicht gefunden"), "pic"


def password_of(user):
    if STAMM is not None:
        return STAMM["users"].get(user, {}).get("password", b"")
    return USERS.get(user, b"")


def command(cmd, pairs):
    if STAMM is not None:
        reply = stamm_command(cmd, pairs)
        if reply is not None:
            return reply
    ver = ARGS.version
    if cmd == "login":
        user = STATE["user"]
        extra = ' reflst="0"' if user == "j\u00f6rg" else ' reflst="7"'
        return enc('<QZ><HASH ico="%s-i" bg="%s-b" font="%s-f" para="%s-p"/><VIS bgi="0" fv="0"/>'
                   '<USR txt="Hallo" lst="1" qry="5" vis="7" go="%s"%s refqry="9"/></QZ>'
                   % (ver, ver, ver, ver, ARGS.go, extra))
    if cmd == "getfont":
        return enc("<QZ>" + FONTS + "</QZ>")
    if cmd == "getattr":
        return enc("<QZ><PARAS>" + "".join('<P key="%s" val="%s"/>' % kv for kv in PARAS) + "</PARAS></QZ>")
    if cmd == "gl":
        lid = int(qget(pairs, "id", b"0"))
        frm = int(qget(pairs, "frm", b"1"))
        cnt = int(qget(pairs, "cnt", b"4"))
        STATE["list"] = lid
        STATE["gl_count"] += 1
        if lid == 3:
            return b'<QZ><PAG txt1="Pop" pop="7"/></QZ>'
        t1, t2, ico, lines = LISTS.get(lid, ("Leer", "", "", []))
        lines = [(i, t, p, a, ("Ein" if (i == 11 and STATE["lamp"]) else b), ic, h, c)
                 for (i, t, p, a, b, ic, h, c) in lines]
        pgdn = 1 if frm - 1 + cnt < len(lines) else 0
        body = ('<QZ><PAG txt1="%s" txt2="%s" ico="%s" qanz="0" pgdn="%d" pop="0"/><LINES>%s</LINES></QZ>'
                % (t1, t2, ico, pgdn, line_tags(lines, frm, cnt)))
        if ARGS.scenario == "oversized-first" and STATE["gl_count"] == 1:
            body = body.replace("</QZ>", "<!--" + "x" * 1200000 + "--></QZ>")
        return enc(body)
    if cmd == "glu":
        if STATE["lamp_changed"] and STATE["list"] == 1:
            STATE["lamp_changed"] = False
            return enc('<QZ><LINES><LINE pos="1" txt2="%s"/><LINE pos="0" txt2="Falsch"/></LINES></QZ>'
                       % ("Ein" if STATE["lamp"] else "Aus"))
        return b"<QZ></QZ>"
    if cmd == "gq":
        qid = int(qget(pairs, "id", b"0"))
        frm = max(1, int(qget(pairs, "frm", b"1")))
        cnt = int(qget(pairs, "cnt", b"4"))
        chk = int(qget(pairs, "chk", b"0"))
        if chk > 0 and not STATE["query_changed"]:
            return b'<QZ><RET v="0"/></QZ>'
        STATE["query_changed"] = False
        t1, t2, lines = QUERIES.get(qid, ("Leer", "", []))
        pgdn = 1 if frm - 1 + cnt < len(lines) else 0
        return enc('<QZ><QRY txt1="%s" txt2="%s" ico="" qanz="2" pop="0" pgdn="%d" pgpos="%d"/><LINES>%s</LINES></QZ>'
                   % (t1, t2, pgdn, frm, line_tags(lines, frm, cnt)))
    if cmd == "gv":
        vid = int(qget(pairs, "id", b"0"))
        page = visu_page(vid)
        if page is not None:
            return enc("<QZ>" + page + "</QZ>")
        pops = {8: 9, 9: 8, 10: 7}
        return enc('<QZ><VISU txt1="Visu %d" txt2="" ico="" bg="bg1" qanz="0" pop="%d"/><ITEMS>'
                   '<TXT id="1" typ="0" pid="0" x="5" y="5" w="100" h="20" bord="0" fcol="0" bgcol="FFFFFF" fid="1" align="0" txt="Er sagt "Hallo"" hcmd="0" click="1"/>'
                   '<BOX id="2" typ="-1" pid="0" x="0" y="30" w="50" h="10" col="FF00" hcmd="0" click="0"/>'
                   '</ITEMS></QZ>' % (vid, pops.get(vid, 0)))
    if cmd == "gvu":
        return b"<QZ></QZ>"
    if cmd == "lstcmd":
        oid = int(qget(pairs, "id", b"0"))
        if oid == 11:
            STATE["lamp"] = not STATE["lamp"]
            STATE["lamp_changed"] = True
        if oid == 51:
            STATE["query_changed"] = True
        return b"<QZ><OK/></QZ>"
    if cmd == "getpag":
        mid = int(qget(pairs, "id", b"0"))
        return enc("<QZ>" + MASKS.get(mid, "") + "</QZ>")
    if cmd in ("getmsg", "getbud"):
        blk, tag = ("MSGS", "MSG") if cmd == "getmsg" else ("BUDS", "BUD")
        d = qget(pairs, "dir").decode()
        rows = "".join('<%s date="2004122418300%d" txt="%s %s %d"/>' % (tag, i, tag, d, i) for i in range(3))
        return enc("<QZ><%s>%s</%s></QZ>" % (blk, rows, blk))
    if cmd == "getcama":
        rows = "".join('<PIC id="%d" date="2005010112000%d"/>' % (i + 1, i) for i in range(4))
        return enc("<QZ><ARCH>%s</ARCH></QZ>" % rows)
    if cmd == "getuhr":
        rows = ('<EVT id="e1" datum="Mo-Fr" zeit="06:30" filter="immer" aktion="Ein"/>'
                '<EVT id="e2" datum="Sa" zeit="08:00" filter="Ferien" aktion="Aus"/>')
        return enc('<QZ><PAG pgup="0" pgdn="1" aktiv="%d"/><UHR>%s</UHR></QZ>' % (STATE.get("uhr_aktiv", 1), rows))
    if cmd == "getuhrevt":
        if qget(pairs, "evtid") == b"none":
            return b"<QZ></QZ>"
        return enc('<QZ><EVT txtdatum="Datum" txtzeit="Zeit" txtfilter="Filter" txtaktion="Aktion" '
                   'evtdatum="Mo-Fr" evtzeit="%s" evtfilter="immer" evtaktion="Ein"/></QZ>' % STATE.get("uhr_zeit", "06:30"))
    if cmd == "getuhrzeit":
        return b'<QZ><ZEIT leer="__:__"/></QZ>'
    if cmd == "getuhrdatum":
        t = STATE.get("uhr_dtyp", 1)
        if t == 1:
            names = "".join(' tag%d="%s"' % (i + 1, n) for i, n in enumerate(["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]))
            return enc('<QZ><DATUM typ="1" wtagsel="1000001"%s/></QZ>' % names)
        return enc('<QZ><DATUM typ="%d" leer="__.__.____"/></QZ>' % t)
    if cmd in ("getuhrztyp", "getuhrdtyp"):
        n = 25 if cmd == "getuhrztyp" else 3
        rows = "".join('<TYP text="Typ %d" id="%d"/>' % (i + 1, 50 + i) for i in range(n))
        return enc("<QZ><TYPEN>%s</TYPEN></QZ>" % rows)
    if cmd == "getuhrfilter":
        return b'<QZ><FILTER><ITEM text="immer"/><ITEM text="Ferien"/><ITEM text="Schule"/></FILTER></QZ>'
    if cmd == "getuhraktion":
        return b'<QZ><AKTION><ITEM text="Ein" id="1"/><ITEM text="Aus" id="0"/><ITEM text="Dimmen" id="7"/></AKTION></QZ>'
    if cmd == "putuhrzeit":
        STATE["uhr_zeit"] = qget(pairs, "zeit").decode()
        return b"<QZ><OK/></QZ>"
    if cmd == "putuhrdtyp":
        STATE["uhr_dtyp"] = int(qget(pairs, "dtyp", b"1")) - 49
        return b"<QZ><OK/></QZ>"
    if cmd in ("timset", "valset", "vacset", "holset", "dateset", "putuhrdatum", "putuhrztyp",
               "putuhrfilter", "putuhrAktion"):
        return b"<QZ><OK/></QZ>"
    if cmd in ("dum", "logout"):
        return b"<QZ><OK/></QZ>"
    return b"<QZ></QZ>"


def gzip_member(data, flags):
    header = b"\x1f\x8b\x08" + bytes([flags]) + b"\0\0\0\0\0\xff"
    if flags & 4:
        header += struct.pack("<H", 5) + b"extra"
    if flags & 8:
        header += b"reply.txt\0"
    if flags & 16:
        header += b"Kommentar\0"
    if flags & 2:
        header += struct.pack("<H", zlib.crc32(header) & 0xFFFF)
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    raw = c.compress(data) + c.flush()
    return header + raw + struct.pack("<II", zlib.crc32(data) & 0xFFFFFFFF, len(data) & 0xFFFFFFFF)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        s = self.request
        s.settimeout(15)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = s.recv(4096)
                if not chunk:
                    return
                data += chunk
        except OSError:
            return
        first = data.split(b"\r\n", 1)[0]
        lines = data.split(b"\r\n")
        accepts_gzip = len(lines) > 1 and lines[1] == b"gzip"
        verb, _, target = first.partition(b" ")
        target = target.split(b" ")[0]
        path, _, query = target.lstrip(b"/").partition(b"?")
        path = path.decode("latin-1")
        sc = ARGS.scenario
        if sc == "close-early":
            log("CLOSED-EARLY")
            return
        if sc == "silent":
            log("SILENT")
            try:
                while s.recv(4096):
                    pass
            except OSError:
                pass
            return
        if sc == "endless":
            log("ENDLESS")
            try:
                s.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
                while True:
                    s.sendall(b"<x/>" * 4096)
            except OSError:
                return
        body, kind = reply_for(path, query)
        gz = False
        if path == "qzgui" and accepts_gzip:
            if sc == "gzip" or (sc == "oversized-first" and kind == "gl"):
                body, gz = gzip.compress(body), True
            elif sc == "gzipflags":
                body, gz = gzip_member(body, 2 | 4 | 8 | 16), True
            elif sc == "badmagic":
                gz = True
        if sc == "error" and kind == "login":
            body = enc("<QZ><ERROR>Benutzer gesperrt <b>bis morgen</b></ERROR></QZ>")
        head = b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
        if gz:
            head += b"Content-Encoding: gzip\r\n"
        try:
            s.sendall(head + b"\r\n" + body)
            if sc == "keepopen":
                time.sleep(30)
        except OSError:
            pass


class CameraHandler(socketserver.BaseRequestHandler):
    """A network camera: HTTP/1.0, one picture per connection."""

    def handle(self):
        s = self.request
        s.settimeout(15)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = s.recv(4096)
                if not chunk:
                    return
                data += chunk
        except OSError:
            return
        lines = data.split(b"\r\n")
        path = lines[0].split(b" ")[1].decode("latin-1") if len(lines[0].split(b" ")) > 1 else ""
        headers = {}
        for l in lines[1:]:
            k, _, v = l.partition(b": ")
            if k:
                headers[k.decode("latin-1")] = v.decode("latin-1")
        log("CAM %s %s host=%s auth=%s" % (lines[0].decode("latin-1"), path, headers.get("Host", ""),
                                           headers.get("AUTHORIZATION", "")))
        picture = png(8, 6, (10, 200, 30))
        try:
            if path == "/silent.jpg":
                time.sleep(30)
                return
            if path == "/early.jpg":
                return
            if path == "/endless.jpg":
                s.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n")
                while True:
                    s.sendall(b"\xff" * 65536)
            if path == "/wrong.jpg":
                s.sendall(b"HTTP/1.0 200 OK\r\n\r\n<html>kein Bild</html>")
                return
            if path == "/raw.jpg":
                s.sendall(picture)
                return
            if path == "/slow.jpg":
                time.sleep(ARGS.slow_camera)
            if path == "/auth.jpg" and headers.get("AUTHORIZATION", "") != "Basic " + CAM_AUTH:
                s.sendall(b"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n\r\n")
                return
            s.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n\r\n" + picture)
        except OSError:
            pass


class PortalHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        log("PORTAL %s host=%s" % (self.path, self.headers.get("HOST", "")))
        if self.path.startswith("/qzlogin.php?qzname=HAUS1"):
            body = ("status=ok\r\nurl=http://%s/qzgui\r\n" % ARGS.portal_addr).encode()
        else:
            body = b"status=unknown\r\n"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *a):
        pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--scenario", default="normal")
    ap.add_argument("--log", default="")
    ap.add_argument("--version", default="v1")
    ap.add_argument("--go", default="1")
    ap.add_argument("--pos", type=int, default=5)
    ap.add_argument("--portal-port", type=int, default=-1)
    ap.add_argument("--portal-addr", default="127.0.0.1")
    ap.add_argument("--cam-delay", type=float, default=0.0)
    ap.add_argument("--slow-camera", type=float, default=1.5)
    ap.add_argument("--gif-delay", type=int, default=2)
    ap.add_argument("--stamm", default="")
    ARGS = ap.parse_args()
    global STAMM
    if ARGS.stamm:
        STAMM = load_stamm(ARGS.stamm)
    STATE["pos"] = ARGS.pos
    cam = Server(("127.0.0.1", 0), CameraHandler)
    CAMERA["port"] = cam.server_address[1]
    threading.Thread(target=cam.serve_forever, daemon=True).start()
    srv = Server(("127.0.0.1", ARGS.port), Handler)
    print("CAMERA %d\nPORT %d" % (CAMERA["port"], srv.server_address[1]), flush=True)
    if ARGS.portal_port >= 0:
        portal = HTTPServer(("127.0.0.1", ARGS.portal_port), PortalHandler)
        print("PORTAL %d" % portal.server_address[1], flush=True)
        threading.Thread(target=portal.serve_forever, daemon=True).start()
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
