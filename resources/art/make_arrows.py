#!/usr/bin/env python3
"""Writes the movement arrows that the standings pages show beside a rise or a fall and that
the web site build copies into the site folder. Run from this folder: python3 make_arrows.py .."""
import struct
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else ".."
SIZE = 11


def png(name, rgb, up):
    rows = []
    for y in range(SIZE):
        # A solid triangle: one pixel at the tip, the full width at the base.
        level = y if up else SIZE - 1 - y
        half = level // 2
        row = bytearray([0])
        for x in range(SIZE):
            inside = abs(x - SIZE // 2) <= half and level >= 1
            row += bytes(rgb + (255,)) if inside else bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)


png("arrow_up.png", (0x2E, 0x7D, 0x3A), True)
png("arrow_down.png", (0xB4, 0x23, 0x18), False)
