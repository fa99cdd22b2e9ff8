#!/usr/bin/env python3
"""A serial peer that stops reading in the middle of a ZModem upload.

Holds a pseudo-terminal whose slave path is our side's "serial port" (printed
as "LINK <path>"), announces "#QZUP#" until "#QZUPOK#" comes back, answers
the sender's ZRQINIT with ZRINIT (full duplex, CRC-32) and its ZFILE with
ZRPOS 0, and from then on never reads again: the line fills up and blocks.
Prints "BLOCKED" when it stops reading.
"""
import binascii
import os
import select
import sys
import time
import tty


def out(text):
    print(text, flush=True)


def hex_header(kind, b0=0, b1=0, b2=0, b3=0):
    raw = bytes([kind, b0, b1, b2, b3])
    crc = binascii.crc_hqx(raw, 0)
    return b"**\x18B" + (raw + bytes([crc >> 8, crc & 0xFF])).hex().encode() + b"\r\x8a\x11"


def wait_for(master, marker, limit, repeat=b""):
    got = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if repeat:
            os.write(master, repeat)
        r, _, _ = select.select([master], [], [], 0.3)
        if r:
            got += os.read(master, 65536)
            if marker in got:
                return True
    return False


def main():
    master, slave = os.openpty()
    tty.setraw(slave)
    out("LINK " + os.ttyname(slave))
    if not wait_for(master, b"#QZUPOK#", 60, b"#QZUP#"):
        out("NOHANDSHAKE")
        return 1
    # ZRQINIT ("**\x18B00"), then ZFILE (a binary header of type 4).
    if not wait_for(master, b"**\x18B00", 60):
        return 1
    os.write(master, hex_header(1, 0, 0, 0, 0x20))  # ZRINIT, CANFC32
    if not wait_for(master, b"*\x18C\x04", 30):
        return 1
    os.write(master, hex_header(9))  # ZRPOS 0
    out("BLOCKED")
    while True:
        time.sleep(1)


if __name__ == "__main__":
    sys.exit(main())
