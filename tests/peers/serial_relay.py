#!/usr/bin/env python3
"""Test relay for the serial transfer.

Holds a pseudo-terminal whose slave path is our side's "serial port" (printed
as "LINK <path>"); keeps the slave open itself so that our side may close and
reopen the port between the legs. Plays the server: announces "#QZUP#" until
"#QZUPOK#" comes back, then runs `rz` (receives our ZModem upload) and `sx`
(sends our XModem download) on a second pseudo-terminal, relaying the bytes
and, where asked, corrupting or dropping one byte at a chosen offset of a leg.
Prints "UP <rc>" and "DOWN <rc>" with the exit codes of rz and sx, and
"UPBYTES <n>", the bytes our side put on the line during the upload.
With --sz it serves no side of ours: lrzsz's sz sends to rz through the same
faults, for comparison. With --up-play or --down-play a leg is played by a
server that misbehaves in one chosen way instead of rz or sx.
"""
import binascii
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
    """Corrupts or drops one byte at an offset, or flips one bit of every
    n-th byte (a noisy line at a fixed rate); counts the bytes it saw."""

    def __init__(self, corrupt, drop, flip_every=0):
        self.corrupt, self.drop, self.flip_every, self.count = corrupt, drop, flip_every, 0

    def apply(self, data):
        res = bytearray()
        for b in data:
            i = self.count
            self.count += 1
            if i == self.drop:
                continue
            if i == self.corrupt:
                b ^= 0x55
            if self.flip_every and (i + 1) % self.flip_every == 0:
                b ^= 0x04
            res.append(b)
        return bytes(res)


def spawn(argv, cwd, log):
    pm, ps = os.openpty()
    tty.setraw(ps)
    proc = subprocess.Popen(argv, stdin=ps, stdout=ps, stderr=log, cwd=cwd)
    os.close(ps)
    return pm, proc


def pass_on(src, dst, fault):
    """Moves what src has through the fault to dst."""
    try:
        data = os.read(src, 65536)
    except OSError:
        data = b""
    if data:
        data = fault.apply(data)
        if data:
            try:
                os.write(dst, data)
            except OSError:
                pass


def run_leg(master, argv, cwd, log, to_peer, from_peer, limit, kill_after=-1):
    """Relays between our side and the program; kill_after >= 0 kills the
    program once it has put that many bytes on the line (a server that dies
    in the middle of a transfer: nothing more comes)."""
    pm, proc = spawn(argv, cwd, log)
    end = time.monotonic() + limit
    while time.monotonic() < end:
        r, _, _ = select.select([master, pm], [], [], 0.05)
        if master in r:
            pass_on(master, pm, to_peer)
        if pm in r:
            pass_on(pm, master, from_peer)
        if 0 <= kill_after <= from_peer.count:
            proc.kill()
            out("KILLED %d" % from_peer.count)
            break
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


def hex_header(kind, b0=0, b1=0, b2=0, b3=0):
    raw = bytes([kind, b0, b1, b2, b3])
    crc = binascii.crc_hqx(raw, 0)
    return b"**\x18B" + (raw + bytes([crc >> 8, crc & 0xFF])).hex().encode() + b"\r\x8a\x11"


def wait_for(master, marker, limit):
    got = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        got += read_some(master, 0.1)
        if marker in got:
            return True
    return False


def play_up(master, kind, limit):
    """A ZModem receiver that goes silent ("silent"), answers only noise
    ("noise"), cancels ("cancel"), asks for the same position again and
    again ("rpos-loop") or for one beyond the file ("rpos-beyond")."""
    if kind == "noise":
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if read_some(master, 0.2):
                os.write(master, b"hello\r\n")
    elif kind != "silent" and wait_for(master, b"**\x18B00", limit):
        if kind == "cancel":
            os.write(master, b"\x18" * 8 + b"\x08" * 8)
        else:
            os.write(master, hex_header(1, 0, 0, 0, 0x20))  # ZRINIT, CANFC32
            if wait_for(master, b"*\x18C\x04", limit):  # ZFILE
                if kind == "rpos-beyond":
                    os.write(master, hex_header(9, 0xFF, 0xFF, 0xFF, 0x7F))
                for _ in range(40 if kind == "rpos-loop" else 0):
                    os.write(master, hex_header(9))  # ZRPOS 0
                    read_some(master, 0.1)
    out("PLAYED")
    end = time.monotonic() + limit
    while time.monotonic() < end:
        read_some(master, 0.2)  # swallow, answer nothing


def xmodem_block(number, good=True):
    payload = bytes((number * 7 + i) & 0xFF for i in range(128))
    crc = binascii.crc_hqx(payload, 0) ^ (0 if good else 0xFFFF)
    return bytes([1, number, 255 - number]) + payload + bytes([crc >> 8, crc & 0xFF])


def play_down(master, kind, limit):
    """An XModem sender that answers only noise ("noise"), cancels
    ("cancel"), answers every request with a damaged block ("damaged") or
    starts with block 5 ("skip")."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if not read_some(master, 0.2):
            continue
        if kind == "noise":
            os.write(master, b"hello\r\n")
        elif kind == "cancel":
            os.write(master, b"\x18\x18\x18")
        elif kind == "damaged":
            os.write(master, xmodem_block(1, good=False))
        elif kind == "skip":
            os.write(master, xmodem_block(5))


def compare_sz(args, log):
    """lrzsz's own sender against rz through the same faults: prints the
    bytes sz put on the line ("SZBYTES <n>") and rz's exit code."""
    sender, sproc = spawn(["sz", "-b", args.sz], args.work, log)
    receiver, rproc = spawn(["rz", "-b", "-y"] + args.rz_args.split(), args.work, log)
    to_rz = Fault(args.up_corrupt, args.up_drop, args.up_flip_every)
    back = Fault(-1, -1)
    end = time.monotonic() + args.limit
    # Until rz has the whole file; the closing headers after it (which a
    # flipped bit may make both sides repeat for a while) carry no data.
    target = os.path.join(args.work, os.path.basename(args.sz))
    size = os.path.getsize(args.sz)

    def complete():
        return os.path.exists(target) and os.path.getsize(target) == size

    while time.monotonic() < end and rproc.poll() is None and not complete():
        r, _, _ = select.select([sender, receiver], [], [], 0.05)
        for src, dst, fault in ((sender, receiver, to_rz), (receiver, sender, back)):
            if src in r:
                pass_on(src, dst, fault)
    for p in (sproc, rproc):
        if p.poll() is None:
            p.kill()
    sproc.wait()
    rc = rproc.wait()
    out("SZBYTES %d" % to_rz.count)
    out("RECEIVED" if complete() and rc in (0, -9) else "RZ %d" % rc)
    return 0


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
    ap.add_argument("--up-flip-every", type=int, default=0, help="flip a bit of every n-th upload byte")
    ap.add_argument("--down-flip-every", type=int, default=0, help="flip a bit of every n-th download byte")
    ap.add_argument("--down-kill-after", type=int, default=-1, help="kill sx after it sent this many bytes")
    ap.add_argument("--rz-args", default="", help="extra rz options, blank-separated (for example -e)")
    ap.add_argument("--sz", default="", help="send this file with sz instead of serving our side")
    ap.add_argument("--rz-keep", action="store_true", help="rz keeps an existing file (refuses ours)")
    ap.add_argument("--up-play", default="", help="silent, noise, cancel, rpos-loop or rpos-beyond instead of rz")
    ap.add_argument("--down-play", default="", help="noise, cancel, damaged or skip instead of sx")
    ap.add_argument("--limit", type=float, default=60)
    args = ap.parse_args()
    if args.sz:
        return compare_sz(args, open(os.path.join(args.work, "relay.log"), "ab"))

    master, slave = os.openpty()
    tty.setraw(slave)
    out("LINK " + os.ttyname(slave))  # slave stays open: our side may reopen
    legs = args.legs.split(",")
    log = open(os.path.join(args.work, "relay.log"), "ab")
    if "handshake" in legs and not handshake(master, args.announce.split(","), args.limit):
        out("NOHANDSHAKE")
        return 1
    if "up" in legs and args.up_play:
        play_up(master, args.up_play, args.limit)
    elif "up" in legs:
        to_rz = Fault(args.up_corrupt, args.up_drop, args.up_flip_every)
        rz = ["rz", "-b", "-p" if args.rz_keep else "-y"] + args.rz_args.split()
        rc = run_leg(master, rz, args.work, log, to_rz, Fault(-1, -1), args.limit)
        out("UPBYTES %d" % to_rz.count)
        out("UP %d" % rc)
    # Whatever our side says between the legs ("OO") is no XModem.
    read_some(master, 0.1)
    if "down" in legs and args.down_play:
        play_down(master, args.down_play, args.limit)
    elif "down" in legs:
        rc = run_leg(master, ["sx", "-b", args.send], args.work, log,
                     Fault(-1, -1), Fault(args.down_corrupt, args.down_drop, args.down_flip_every), args.limit,
                     args.down_kill_after)
        out("DOWN %d" % rc)
    # Stay until killed so the link does not vanish under our side.
    while True:
        time.sleep(1)


if __name__ == "__main__":
    sys.exit(main())
