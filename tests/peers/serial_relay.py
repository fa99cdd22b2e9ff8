#!/usr/bin/env python3
"""Test relay for the serial transfer.

Holds a pseudo-terminal whose slave path is our side's "serial port" (printed
as "LINK <path>"); keeps the slave open itself so that our side may close and
reopen the port between the legs. Plays the server: announces "#QZUP#" until
"#QZUPOK#" comes back, then runs `rz` (receives our ZModem upload) and `sx`
(sends our XModem download) on a second pseudo-terminal, relaying the bytes
and, where asked, corrupting or dropping one byte at a chosen offset of a leg.
Prints "UP <rc>" and "DOWN <rc>" with the exit codes of rz and sx.
"""
import argparse
import os
import select
import subprocess
import sys
import time
import tty


def out(text):
    print(text, flush=True)


def read_some(fd, timeout):
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return b""
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def handshake(master, pieces, limit):
    got = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        for p in pieces:
            os.write(master, p.encode())
            got += read_some(master, 0.05)
        got += read_some(master, 0.4)
        if b"#QZUPOK#" in got:
            out("HANDSHAKE")
            return True
    return False


class Fault:
    def __init__(self, corrupt, drop):
        self.corrupt, self.drop, self.count = corrupt, drop, 0

    def apply(self, data):
        res = bytearray()
        for b in data:
            i = self.count
            self.count += 1
            if i == self.drop:
                continue
            if i == self.corrupt:
                b ^= 0x55
            res.append(b)
        return bytes(res)


def run_leg(master, argv, cwd, log, to_peer, from_peer, limit):
    pm, ps = os.openpty()
    tty.setraw(ps)
    proc = subprocess.Popen(argv, stdin=ps, stdout=ps, stderr=log, cwd=cwd)
    os.close(ps)
    end = time.monotonic() + limit
    while time.monotonic() < end:
        r, _, _ = select.select([master, pm], [], [], 0.05)
        if master in r:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            if data:
                data = to_peer.apply(data)
                if data:
                    try:
                        os.write(pm, data)
                    except OSError:
                        pass
        if pm in r:
            try:
                data = os.read(pm, 65536)
            except OSError:
                data = b""
            if data:
                data = from_peer.apply(data)
                if data:
                    os.write(master, data)
        if proc.poll() is not None:
            # Pass on what the program wrote last.
            while True:
                data = read_some(pm, 0.2)
                if not data:
                    break
                os.write(master, from_peer.apply(data))
            break
    else:
        proc.kill()
    rc = proc.wait()
    os.close(pm)
    return rc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", required=True, help="rz receives here; log file")
    ap.add_argument("--send", default="", help="file that sx sends")
    ap.add_argument("--legs", default="handshake,up,down")
    ap.add_argument("--announce", default="#qz,up#", help="pieces, comma-separated")
    ap.add_argument("--up-corrupt", type=int, default=-1)
    ap.add_argument("--up-drop", type=int, default=-1)
    ap.add_argument("--down-corrupt", type=int, default=-1)
    ap.add_argument("--down-drop", type=int, default=-1)
    ap.add_argument("--limit", type=float, default=60)
    args = ap.parse_args()

    master, slave = os.openpty()
    tty.setraw(slave)
    out("LINK " + os.ttyname(slave))  # slave stays open: our side may reopen
    legs = args.legs.split(",")
    log = open(os.path.join(args.work, "relay.log"), "ab")
    if "handshake" in legs and not handshake(master, args.announce.split(","), args.limit):
        out("NOHANDSHAKE")
        return 1
    if "up" in legs:
        rc = run_leg(master, ["rz", "-b", "-y"], args.work, log,
                     Fault(args.up_corrupt, args.up_drop), Fault(-1, -1), args.limit)
        out("UP %d" % rc)
    # Whatever our side says between the legs ("OO") is no XModem.
    read_some(master, 0.1)
    if "down" in legs:
        rc = run_leg(master, ["sx", "-b", args.send], args.work, log,
                     Fault(-1, -1), Fault(args.down_corrupt, args.down_drop), args.limit)
        out("DOWN %d" % rc)
    # Stay until killed so the link does not vanish under our side.
    while True:
        time.sleep(1)


if __name__ == "__main__":
    sys.exit(main())
