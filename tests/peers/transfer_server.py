#!/usr/bin/env python3
"""Loopback stand-in for the building-automation server's transfer side.

Not an HTTP server: it answers the two lower-case requests of the editor,
  get /qzadmin?cmd=init&user=<user>&dummy=<n> http/1.0 CR LF CR LF
  get /qzadmin?cmd=upload&hnd=<handle>&code=<code> http/1.0 CR LF CR LF <body>
acknowledges the upload body with 6-byte frames ('x', 32-bit little-endian
count of body bytes received so far, 'y'), one frame per read, and replies
with a package and its request code.

Prints "PORT <n>" once it listens on 127.0.0.1 and serves until killed.
"""
import argparse
import hashlib
import io
import os
import secrets
import select
import socket
import struct
import sys
import threading
import time
import zipfile

from loopback import serve_forever


def pads(password: bytes):
    p = password.ljust(64, b"\0")
    outer = bytes(b ^ 0x5C for b in p[:64]) + p[64:]
    inner = bytes(b ^ 0x36 for b in p[:64]) + p[64:]
    return outer, inner


def request_code(password: bytes, tan: bytes, message) -> bytes:
    outer, inner = pads(password)
    h = hashlib.md5(inner + tan)
    h.update(message)
    ih = h.hexdigest().upper().encode()
    return hashlib.md5(outer + tan + ih).hexdigest().upper().encode()


class Server:
    def __init__(self, args):
        self.args = args
        self.users = {}
        for entry in args.users.split(","):
            if ":" in entry:
                name, pw = entry.split(":", 1)
                self.users[name] = pw.encode("latin-1")
        self.sessions = {}  # handle -> (user, tan)
        self.lock = threading.Lock()
        self.store = args.store

    def note(self, name, data=b""):
        if self.store:
            with open(os.path.join(self.store, name), "wb") as f:
                f.write(data)

    def reply_package(self):
        buf = io.BytesIO()
        version = b"106\r\n" if self.args.scenario == "version106" else b"107\r\n"
        with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("version.dat", version)
            z.writestr("prot.dat", b"Server report\r\nall records read\r\n")
            z.writestr("sub/debug.htm", b"<html>debug</html>")
            z.writestr("rem.dat", b"remanent")
        return buf.getvalue()

    def handle(self, conn):
        if not self.args.nagle:
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        data = b""
        while b"\r\n\r\n" not in data:
            piece = conn.recv(65536)
            if not piece:
                return
            data += piece
            if len(data) > 65536:
                return
        head, _, rest = data.partition(b"\r\n\r\n")
        line = head.split(b"\r\n")[0]
        if not line.startswith(b"get /qzadmin?") or not line.endswith(b" http/1.0"):
            conn.sendall(b"HTTP/1.0 400 Bad Request\r\n\r\n")
            return
        query = line[len(b"get /qzadmin?"):-len(b" http/1.0")]
        fields = dict(p.split(b"=", 1) for p in query.split(b"&") if b"=" in p)
        cmd = fields.get(b"cmd")
        if cmd == b"init":
            self.init(conn, fields)
        elif cmd == b"upload":
            self.upload(conn, query, fields, rest)
        else:
            conn.sendall(b"HTTP/1.0 400 Bad Request\r\n\r\n")

    def init(self, conn, fields):
        sc = self.args.scenario
        raw_user = fields.get(b"user", b"")
        if self.store:
            with self.lock, open(os.path.join(self.store, "init_users"), "ab") as f:
                f.write(raw_user + b"\n")
        user = raw_user.decode("cp1252", "replace")
        if sc == "silent_init":
            time.sleep(self.args.silence)
            return
        if sc == "unknown_user" or user not in self.users:
            conn.sendall(b"HTTP/1.0 404 Not Found\r\n\r\n")
            return
        tan = "Tn" + secrets.token_hex(6)
        handle = str(secrets.randbelow(10 ** 8))
        with self.lock:
            self.sessions[handle] = (user, tan.encode())
        if sc == "lower_marker":
            body = '<qz tan="%s"><hnd>%s</hnd></qz>' % (tan, handle)
        else:
            body = '<QZ TAN="%s"><HND>%s</HND></QZ>' % (tan, handle)
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + body.encode())

    def upload(self, conn, query, fields, rest):
        sc = self.args.scenario
        handle = fields.get(b"hnd", b"").decode("latin-1")
        with self.lock:
            session = self.sessions.pop(handle, None)
        if session is None:
            conn.sendall(b"HTTP/1.0 404 Not Found\r\n\r\n")
            return
        user, tan = session
        password = self.users[user]
        message, _, code = query.rpartition(b"&code=")
        line_ok = code == request_code(password, tan, message)

        # The body lands in one buffer of its declared size: no copies, so
        # the peer keeps up with the link.
        body = bytearray(max(len(rest), 4) + (1 << 20))
        body[:len(rest)] = rest
        got = len(rest)
        total = None
        held = b""  # split mode: the tail of the last frame, sent with the next
        piece = self.args.recv_size if sc != "split_ack" else 1500

        def ack():
            nonlocal held
            frame = b"x" + struct.pack("<I", got) + b"y"
            if sc == "silent_ack":
                return
            if sc == "noise_ack":
                conn.sendall(b"abc" + frame)
            elif sc == "split_ack":
                conn.sendall(held + frame[:4])
                held = frame[4:]
                # Hold the tail back only while more data follows at once.
                r, _, _ = select.select([conn], [], [], 0.02)
                if not r:
                    conn.sendall(held)
                    held = b""
            else:
                conn.sendall(frame)

        if got:
            ack()
        while True:
            if total is None and got >= 4:
                total = struct.unpack("<I", bytes(body[:4]))[0]
                if total < 36 or total > (1 << 31):
                    return
                if len(body) < total:
                    body.extend(bytes(total - len(body)))
            if total is not None and got >= total:
                break
            want = piece if total is None else min(piece, total - got)
            if len(body) < got + want:
                body.extend(bytes(got + want - len(body)))
            n = conn.recv_into(memoryview(body)[got:got + want])
            if n == 0:
                return
            got += n
            ack()
        if held:
            conn.sendall(held)
        if sc == "silent_reply":
            time.sleep(self.args.silence)
            return
        view = memoryview(body)[:total]
        package, body_code = view[:-32], bytes(view[-32:])
        if not line_ok or body_code != request_code(password, tan, package):
            self.note("rejected")
            text = b"<QZ><ERROR>request code</ERROR></QZ> unsigned reply"
            conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + text)
            return
        self.note("received.zip", package[4:])
        reply = self.reply_package()
        if sc == "huge_reply":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\n")
            while True:
                conn.sendall(bytes(65536))
        if sc == "cut_reply":
            signed = reply + request_code(password, tan, reply)
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % (len(signed) + 1000) + signed)
            return
        if sc == "stall_reply":
            signed = reply + request_code(password, tan, reply)
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(signed) + signed[:len(signed) // 2])
            time.sleep(self.args.silence)
            return
        if sc == "endless_header_reply":
            conn.sendall(b"HTTP/1.0 200 OK\r\n")
            while True:
                conn.sendall(b"X-Pad: " + b"p" * 1014 + b"\r\n")
        if sc == "drip_reply":
            conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
            while True:
                time.sleep(self.args.interval)
                conn.sendall(b"P")
        sign_tan = b"other" + tan if sc == "bad_reply_sig" else tan
        conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + reply + request_code(password, sign_tan, reply))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scenario", default="success")
    ap.add_argument("--users", default="admin:secret")
    ap.add_argument("--store", default="")
    ap.add_argument("--silence", type=float, default=30.0)
    ap.add_argument("--interval", type=float, default=0.2, help="pause between the bytes of a dripped reply")
    # A simple server: Nagle left on, and one small acknowledgement per read.
    ap.add_argument("--nagle", action="store_true", help="leave TCP_NODELAY off")
    ap.add_argument("--recv-size", type=int, default=1 << 20, help="largest read of the upload body")
    args = ap.parse_args()
    server = Server(args)
    serve_forever(server.handle)

if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
