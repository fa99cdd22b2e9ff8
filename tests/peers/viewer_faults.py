#!/usr/bin/env python3
"""A loopback stand-in for the building server as the client viewer meets it
when the server or the line is at fault, and for timing a long list page.

Every request (the viewer's "GET /qzgui?..." with its "gzip" line, or a
picture's "get /<name>?...") is read up to its CR LF CR LF, then answered by
the scenario:

  list          a list page of --lines lines of about --chars characters
                each (gzip), with Content-Length; pictures as small PNGs,
                each after --pic-delay seconds
  drip          a header, then one body byte every --interval s, never ends
  stall         reads the request and sends nothing, the connection open
  endlessheader a status line, then header lines for ever, never CR LF CR LF
  cut           the list reply's header with its whole length, half of the
                body, then the connection closes
  huge          announces Content-Length: 4294967296 and streams zeros
  byid          the scenario named by the list a command asks for: id 1
                list, 2 drip, 3 stall, 4 endlessheader, 5 cut, 6 huge

With --log FILE each reply sent whole adds "SENT <kind> <ns>" (kind "gl" or
"pic", ns the monotonic clock after the last byte left), and each request
"REQ <first line>".
Prints "PORT <n>" once it listens on 127.0.0.1 and serves until killed.
"""
import argparse
import gzip
import re
import struct
import sys
import threading
import time
import zlib

from loopback import read_request, serve_forever

LOCK = threading.Lock()
BY_ID = {1: "list", 2: "drip", 3: "stall", 4: "endlessheader", 5: "cut", 6: "huge"}


def log(args, line):
    if args.log:
        with LOCK, open(args.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")


def png(w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def text(n, part, chars):
    # Windows-1252: umlauts and the euro sign, as the server writes them.
    t = ("%s%d K\xfcche \xd6l \u20ac " % (part, n)).encode("cp1252")
    piece = "K\xfcche &amp; \xd6l \u20ac ".encode("cp1252")
    while len(t) < chars:
        t += piece
    return t[:chars]


def list_reply(args):
    half = max(1, args.chars // 2)
    lines = b"".join(
        b'<LINE id="%d" typ="0" pid="0" txt1="%s" txt2="%s" ico="%s" hcmd="1" click="1"/>'
        % (1000 + n, text(n, "Zeile ", half), text(n, "Wert ", half), b"ico_lamp" if n % 2 else b"ico_menu")
        for n in range(1, args.lines + 1))
    return ('<QZ><PAG txt1="Meldungen K\xfcche" txt2="\xd6l \u20ac" ico="title" qanz="0" pgdn="0" pop="0"/>'
            .encode("cp1252") + b"<LINES>" + lines + b"</LINES></QZ>")


def serve(conn, args, gl_body):
    request = read_request(conn)
    if request is None:
        return
    first = request.split(b"\r\n", 1)[0]
    log(args, "REQ " + first.decode("latin-1"))
    picture = first.startswith(b"get /")
    sc = args.scenario
    if sc == "byid":
        found = re.search(rb"[?&]id=(\d+)", first)
        sc = BY_ID.get(int(found.group(1)) if found and not picture else 1, "list")
    if sc == "drip":
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
        while True:
            time.sleep(args.interval)
            conn.sendall(b"<")
    elif sc == "stall":
        while conn.recv(4096):
            pass
    elif sc == "endlessheader":
        conn.sendall(b"HTTP/1.0 200 OK\r\n")
        while True:
            conn.sendall(b"X-Pad: " + b"p" * 57 + b"\r\n")
            time.sleep(0.001)
    elif sc == "huge":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\n")
        zeros = bytes(65536)
        while True:
            conn.sendall(zeros)
    elif picture:
        time.sleep(args.pic_delay)
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n\r\n" + png(16, 16, (255, 255, 0)))
        log(args, "SENT pic %d" % time.monotonic_ns())
    else:
        head = b"HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(gl_body)
        if sc == "cut":
            conn.sendall(head + gl_body[: len(gl_body) // 2])
            return
        conn.sendall(head + gl_body)
        log(args, "SENT gl %d" % time.monotonic_ns())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scenario", default="list")
    ap.add_argument("--lines", type=int, default=20)
    ap.add_argument("--chars", type=int, default=1900)
    ap.add_argument("--interval", type=float, default=0.2)
    ap.add_argument("--pic-delay", type=float, default=0.0)
    ap.add_argument("--log", default="")
    args = ap.parse_args()
    gl_body = gzip.compress(list_reply(args))
    serve_forever(lambda conn: serve(conn, args, gl_body))


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
