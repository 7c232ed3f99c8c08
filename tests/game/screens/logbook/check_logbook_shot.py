#!/usr/bin/env python3
"""Converts a window screenshot (xwd, 24-bit) to PNG and checks the logbook's page in it:
  --text X Y W H       the box holds letters: at least 30 pixels much darker than the page's paper
  --curve X Y W H RGB  the chart in the box draws a curve of the colour: at least 40 pixels near it
  --bar X Y W H        a scroll bar stands in the box: at least 200 pixels of its blue-grey groove
  --distinct X Y W H DY N  N boxes, each DY below the one before, hold pictures of N different
                       colourings (their mean colours lie apart)

  check_logbook_shot.py shot.xwd shot.png [checks...]"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height, bpl, ncolors = header[0], header[4], header[5], header[12], header[19]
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


def box(pixels, width, height, x, y, w, h):
    for yy in range(max(0, y), min(height, y + h)):
        for xx in range(max(0, x), min(width, x + w)):
            yield pixels[yy][xx]


def main():
    width, height, pixels = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, pixels)
    args = sys.argv[3:]
    failures = []
    i = 0
    while i < len(args):
        kind = args[i]
        x, y, w, h = (int(v) for v in args[i + 1:i + 5])
        if kind == "--text":
            dark = sum(1 for p in box(pixels, width, height, x, y, w, h) if sum(p) < 200)
            print("text box %d %d %d %d: %d dark pixels" % (x, y, w, h, dark))
            if dark < 30:
                failures.append("no letters in the box at %d %d" % (x, y))
            i += 5
        elif kind == "--curve":
            rgb = args[i + 5]
            want = tuple(int(rgb[k:k + 2], 16) for k in (0, 2, 4))
            near = sum(1 for p in box(pixels, width, height, x, y, w, h)
                       if all(abs(a - b) <= 40 for a, b in zip(p, want)))
            print("chart %d %d %d %d: %d pixels of %s" % (x, y, w, h, near, rgb))
            if near < 40:
                failures.append("no curve of %s in the chart at %d %d" % (rgb, x, y))
            i += 6
        elif kind == "--bar":
            groove = sum(1 for p in box(pixels, width, height, x, y, w, h) if p[2] > p[0] + 10)
            print("scroll bar %d %d %d %d: %d groove pixels" % (x, y, w, h, groove))
            if groove < 200:
                failures.append("no scroll bar in the box at %d %d" % (x, y))
            i += 5
        elif kind == "--distinct":
            dy, n = int(args[i + 5]), int(args[i + 6])
            means = []
            for k in range(n):
                ps = list(box(pixels, width, height, x, y + k * dy, w, h))
                means.append(tuple(sum(p[c] for p in ps) // max(1, len(ps)) for c in range(3)))
            print("pictures at %d %d, %d apart: mean colours %s" % (x, y, dy, means))
            for a in range(n):
                for b in range(a + 1, n):
                    if sum(abs(u - v) for u, v in zip(means[a], means[b])) < 30:
                        failures.append("the pictures %d and %d at %d %d look alike" % (a, b, x, y))
            i += 7
        else:
            raise SystemExit("unknown check " + kind)
    if failures:
        raise SystemExit("%s: %s" % (sys.argv[1], "; ".join(failures)))


if __name__ == "__main__":
    main()
