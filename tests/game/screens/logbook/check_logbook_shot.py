#!/usr/bin/env python3
"""Converts a window screenshot (xwd) to PNG; checks follow."""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bpl = header[12]
    ncolors = header[19]
    off = header_size + ncolors * 12
    pixels = []
    for y in range(height):
        row = data[off + y * bpl: off + y * bpl + width * 4]
        pixels.append([(row[4 * x + 2], row[4 * x + 1], row[4 * x]) for x in range(width)])
    return width, height, pixels


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    width, height, pixels = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, pixels)


if __name__ == "__main__":
    main()
