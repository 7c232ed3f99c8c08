#!/usr/bin/env python3
"""Checks two screenshots of the idle start menu (xwd, 1024 x 768) taken half a second apart on
the real clock: the harbour behind the menu moved between them (the water's waves in the basin
and the flying gull's light body in the sky), while the menu's board beside it stands as it was.
Writes both screenshots as PNGs.

  check_harbour_moves.py first.xwd second.xwd first.png second.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

SKY = (200, 0, 765, 240)  # right of the fire and smoke, left of the board, above the crane
WATER = (0, 480, 1024, 768)
SIGN = (775, 18, 985, 55)  # the board's first sign


def gull_pixels(rows, box):
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if min(rows[y][x]) >= 0x98 and max(rows[y][x]) - min(rows[y][x]) <= 0x20}


def changed(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if a[y][x] != b[y][x])


def main():
    shots = []
    for xwd, png in ((sys.argv[1], sys.argv[3]), (sys.argv[2], sys.argv[4])):
        width, height, rows = read_xwd(xwd)
        write_png(png, width, height, rows)
        if (width, height) != (1024, 768):
            raise SystemExit('the window is %d x %d' % (width, height))
        shots.append(rows)
    a, b = shots
    failures = []
    water = changed(a, b, WATER)
    if water < 500:
        failures.append('the water stood still (%d pixels changed)' % water)
    # Light grey pixels in the sky: the gull and the cog's sail; only the gull moves.
    gulls = [gull_pixels(rows, SKY) for rows in shots]
    moved = len(gulls[0] ^ gulls[1])
    if moved < 20:
        failures.append('no gull flew in the sky (%d light pixels changed)' % moved)
    sign = changed(a, b, SIGN)
    if sign:
        failures.append('the board moved (%d pixels of its first sign changed)' % sign)
    total = changed(a, b, (0, 0, 1024, 768))
    if total > 1024 * 768 * 3 // 4:
        failures.append('the whole picture changed (%d pixels)' % total)
    if failures:
        print('\n'.join(failures))
        sys.exit(1)
    print('harbour moves: %d pixels changed, %d of the water, %d light ones of the gull in the sky' %
          (total, water, moved))


if __name__ == '__main__':
    main()
