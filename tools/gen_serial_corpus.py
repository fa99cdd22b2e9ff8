#!/usr/bin/env python3
"""Writes the seed corpus of the serial harnesses from real lrzsz exchanges.

sz sends a file to rz, and sx to rx, each pair joined through a relay that
records, piece by piece as it arrived, what the side our code stands in for
would read: the receiver's frames (fuzz_zmodem_sender) and the sender's
blocks (fuzz_xmodem_receiver). Each recording becomes one input in the
harnesses' record form (tests/fuzz/serialfuzz.h).

  tools/gen_serial_corpus.py [corpus folder]   (default tests/fuzz/corpus)
"""
import os
import select
import socket
import subprocess
import sys
import tempfile
import time


def records(pieces):
    out = bytearray()
    for piece in pieces:
        for i in range(0, len(piece), 128):
            part = piece[i:i + 128]
            out.append(len(part) - 1)
            out += part
        out.append(0x81)  # 100 ms between pieces
    return bytes(out)


def exchange(sender, receiver, workdir):
    """Runs sender and receiver joined by a relay; returns the pieces each
    one wrote, in order."""
    a_ours, a_theirs = socket.socketpair()
    b_ours, b_theirs = socket.socketpair()
    recv_dir = os.path.join(workdir, "in")
    os.makedirs(recv_dir, exist_ok=True)
    s = subprocess.Popen(sender, stdin=a_theirs, stdout=a_theirs, stderr=subprocess.DEVNULL, cwd=workdir)
    r = subprocess.Popen(receiver, stdin=b_theirs, stdout=b_theirs, stderr=subprocess.DEVNULL, cwd=recv_dir)
    a_theirs.close()
    b_theirs.close()
    from_sender, from_receiver = [], []
    deadline = time.time() + 30
    open_ends = {a_ours: b_ours, b_ours: a_ours}
    while open_ends and time.time() < deadline:
        ready, _, _ = select.select(list(open_ends), [], [], 0.5)
        for sock in ready:
            data = sock.recv(65536)
            if not data:
                open_ends.pop(sock, None)
                continue
            (from_sender if sock is a_ours else from_receiver).append(data)
            try:
                open_ends.get(sock, b_ours if sock is a_ours else a_ours).sendall(data)
            except OSError:
                pass
        if s.poll() is not None and r.poll() is not None:
            break
    for p in (s, r):
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
    a_ours.close()
    b_ours.close()
    return from_sender, from_receiver


def payload(size):
    return bytes(((i * 131) ^ (i >> 7)) & 0xFF for i in range(size))


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "fuzz", "corpus")
    zdir = os.path.join(corpus, "fuzz_zmodem_sender")
    xdir = os.path.join(corpus, "fuzz_xmodem_receiver")
    os.makedirs(zdir, exist_ok=True)
    os.makedirs(xdir, exist_ok=True)
    # Option byte: the harness's file size index and subpacket choice.
    for size, option, extra, name in [(100, 1, [], "rz_100"), (5000, 2, [], "rz_5000"),
                                      (5000, 6, ["-8"], "rz_5000_8k"), (9000, 3, [], "rz_9000")]:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "data.bin"), "wb") as f:
                f.write(payload(size))
            _, frames = exchange(["sz", "-q"] + extra + ["data.bin"], ["rz", "-q", "-y"], work)
            with open(os.path.join(zdir, name), "wb") as f:
                f.write(bytes([option]) + records(frames))
    for size, extra, name in [(1000, [], "sx_1000_crc"), (3000, ["-k"], "sx_3000_1k"), (128, [], "sx_128")]:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "data.bin"), "wb") as f:
                f.write(payload(size))
            blocks, _ = exchange(["sx", "-q"] + extra + ["data.bin"], ["rx", "-q", "-c", "out.bin"], work)
            with open(os.path.join(xdir, name), "wb") as f:
                f.write(bytes([0]) + records(blocks))


if __name__ == "__main__":
    main()
