#!/usr/bin/env python3
"""A loopback HTTP peer that answers every request badly, in one way:

  oversized   announces Content-Length: 4294967296 and streams zeros
  endless     no length, streams zeros until the client goes
  cut         announces 1000 bytes of body, sends 100 and closes
  drip        a status line, then one byte every --interval seconds, never ends
  hugeheader  a header of --size bytes of "X-Pad:" lines, then a short body
  stall       announces 1000 bytes of body, sends 100 and falls silent (open)
  ok          a short 200 reply with --body (for comparison)

The request is read up to its CR LF CR LF first (HTTP/1.0, any method).
Prints "PORT <n>" once it listens on 127.0.0.1 and serves until killed.
"""
import argparse
import sys
import time

from loopback import read_request, serve_forever


def serve(conn, args):
    if read_request(conn) is None:
        return
    sc = args.scenario
    zeros = bytes(65536)
    if sc == "oversized":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\n")
        while True:
            conn.sendall(zeros)
    elif sc == "endless":
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
        while True:
            conn.sendall(zeros)
    elif sc == "cut":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + b"7" * 100)
    elif sc == "stall":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + b"7" * 100)
        time.sleep(3600)
    elif sc == "drip":
        conn.sendall(b"HTTP/1.0 200 OK\r\n")
        while True:
            time.sleep(args.interval)
            conn.sendall(b"X")
    elif sc == "hugeheader":
        conn.sendall(b"HTTP/1.0 200 OK\r\n")
        line = b"X-Pad: " + b"p" * 1014 + b"\r\n"  # 1 kB a line
        sent = 0
        while sent < args.size:
            chunk = line * 64
            conn.sendall(chunk)
            sent += len(chunk)
        conn.sendall(b"Content-Length: 2\r\n\r\n42")
    else:
        body = args.body.encode("latin-1")
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scenario", default="ok")
    ap.add_argument("--interval", type=float, default=0.2)
    ap.add_argument("--size", type=int, default=64 << 20)
    ap.add_argument("--body", default="7")
    args = ap.parse_args()
    serve_forever(lambda conn: serve(conn, args))

if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
