#!/usr/bin/env python3
"""A help web server on a slow line: serves the files below --root over
HTTP/1.0 with their length, but the file named by --drip one byte every
--interval seconds after its header (a missing file is 404). Prints
"PORT <n>" once it listens on 127.0.0.1 and serves until killed."""
import argparse
import os
import sys
import time

from loopback import serve_forever


def serve(conn, args):
    data = b""
    while b"\r\n\r\n" not in data and len(data) < 65536:
        piece = conn.recv(4096)
        if not piece:
            return
        data += piece
    path = data.split(b" ")[1].decode("latin-1") if data.count(b" ") >= 2 else "/"
    file = os.path.normpath(os.path.join(args.root, path.lstrip("/")))
    if not file.startswith(os.path.abspath(args.root)) or not os.path.isfile(file):
        conn.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        return
    with open(file, "rb") as f:
        body = f.read()
    conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body))
    if os.path.basename(file) != args.drip:
        conn.sendall(body)
        return
    for i in range(len(body)):
        conn.sendall(body[i:i + 1])
        time.sleep(args.interval)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--drip", default="_help.zip")
    ap.add_argument("--interval", type=float, default=0.5)
    args = ap.parse_args()
    args.root = os.path.abspath(args.root)
    serve_forever(lambda conn: serve(conn, args))


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
