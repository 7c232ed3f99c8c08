#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game with the trade screen: with "open" the trade
window's parchment stands where the log says the window lies, with its rows of arrow buttons
and numbers (dark pixels) on it; with "closed" no parchment stands there. Writes the screenshot
as a PNG.

  check_trade_shot.py shot.xwd shot.png X Y open|closed"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

PARCHMENT = (0xE6, 0xD2, 0xAA)


def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    x, y, step = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    # The parchment of the goods page: 620 x 580 from (90, 10) of the window.
    x0, y0, x1, y1 = x + 90, y + 10, min(w, x + 710), min(h, y + 590)

    def count(test):
        return sum(1 for yy in range(y0, y1) for xx in range(x0, x1) if test(rows[yy][xx]))
    paper = count(lambda p: all(abs(a - b) <= 24 for a, b in zip(p, PARCHMENT)))
    dark = count(lambda p: max(p[:3]) < 90)
    area = (x1 - x0) * (y1 - y0)
    failures = []
    if step == 'open':
        if paper < area // 4:
            failures.append('%d parchment pixels of %d where the trade window lies' % (paper, area))
        if dark < 2000:
            failures.append('%d dark pixels: no rows on the trade window' % dark)
    elif paper > area // 6:
        failures.append('%d parchment pixels of %d: the trade window still shows' % (paper, area))
    if failures:
        print('trade shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('trade shot %s: %s, %d parchment and %d dark pixels' % (sys.argv[1], step, paper, dark))


if __name__ == '__main__':
    main()
