#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the 3D sea battle: the sea fills most of the picture (blue-green
water), ships stand on it (the brown wood of hulls and masts, the light cloth of sails), and
prints "ships: <wood pixels> <sail pixels> <smoke pixels>". With --smoke at least some grey smoke
or white spray is asked; with --differs OTHER.xwd at least 2000 pixels of the middle must differ
from the other shot (the ships sailed, the camera moved). Writes the PNG.

With --box X Y W H a window (the leave question) covers that rectangle: little of it is sea.

  check_seabattle_shot.py shot.xwd shot.png [--smoke] [--differs other.xwd] [--box x y w h]"""
import os
import sys
import struct
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402



def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def sea(p):
    r, g, b = p[:3]
    return b > r + 15 and g > r and b > 50


def wood(p):
    r, g, b = p[:3]
    return r > g > b and r - b > 25 and 40 < r < 200


def sail(p):
    r, g, b = p[:3]
    return r > 200 and g > 195 and b > 170 and r >= b


def smoke(p):
    r, g, b = p[:3]
    return abs(r - g) < 14 and abs(g - b) < 18 and 120 < r < 250


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    args = sys.argv[3:]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))
    # The battle's view: the part above the interface bar.
    y0, y1 = 40, 560

    def count(test):
        return sum(1 for y in range(y0, y1, 2) for x in range(0, w, 2) if test(rows[y][x]))
    total = ((y1 - y0) // 2) * (w // 2)
    water, hulls, sails, puffs = count(sea), count(wood), count(sail), count(smoke)
    print('sea: %d of %d' % (water, total))
    print('ships: %d %d %d' % (hulls, sails, puffs))
    if water < total // 2:
        failures.append('the sea does not fill the view (%d of %d)' % (water, total))
    if hulls < 150:
        failures.append('no ship\'s wood on the sea (%d)' % hulls)
    if sails < 100:
        failures.append('no sails (%d)' % sails)
    if '--smoke' in args and puffs < 40:
        failures.append('no smoke or spray (%d)' % puffs)
    if '--differs' in args:
        ow, oh, other = read_xwd(args[args.index('--differs') + 1])
        moved = sum(1 for y in range(y0, y1, 2) for x in range(0, w, 2)
                    if sum(abs(a - b) for a, b in zip(rows[y][x][:3], other[y][x][:3])) > 60)
        print('differs: %d' % moved)
        if moved < 500:
            failures.append('nothing moved (%d pixels)' % moved)
    if '--box' in args:
        bx, by, bw, bh = (int(v) for v in args[args.index('--box') + 1:args.index('--box') + 5])
        inside = [rows[y][x] for y in range(max(by, 0), min(by + bh, h)) for x in range(max(bx, 0), min(bx + bw, w))]
        wet = sum(1 for px in inside if sea(px))
        print('box: %d of %d sea' % (wet, len(inside)))
        if not inside or wet * 5 > len(inside):
            failures.append('no window over the sea at %d %d %d %d' % (bx, by, bw, bh))
    for f in failures:
        print('sea battle shot: ' + f)
    sys.exit(1 if failures else 0)


main()
