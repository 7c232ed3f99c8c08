#!/usr/bin/env python3
"""Checks two screenshots of the game's window (xwd) taken while the intro video plays, the
second some time after the first: each 1024 x 768 and a picture rather than a flat colour (its
samples spread over many colours, dark and light), and the two differ (the picture moves).
Writes each screenshot as a PNG beside it.

  check_intro_screenshot.py first.xwd second.xwd"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def samples(path):
    width, height, rows = read_xwd(path)
    write_png(os.path.splitext(path)[0] + '.png', width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('%s: window is %d x %d, not 1024 x 768' % (path, width, height))
    return [rows[y][x] for y in range(4, height, 16) for x in range(4, width, 16)]


def picture(path, shot):
    # A picture: many colours (in steps of 32 per channel) and a spread of brightness, which a
    # frame of one colour, even through the decoder's rounding, does not have.
    colours = {tuple(c // 32 for c in px) for px in shot}
    light = sorted(sum(px) / 3 for px in shot)
    spread = light[len(light) * 95 // 100] - light[len(light) * 5 // 100]
    if len(colours) < 12 or spread < 24:
        raise SystemExit('%s: a flat picture (%d colours, brightness spread %d)' % (path, len(colours), spread))
    return len(colours), spread


def main():
    first, second = samples(sys.argv[1]), samples(sys.argv[2])
    a, b = picture(sys.argv[1], first), picture(sys.argv[2], second)
    moved = sum(1 for p, q in zip(first, second) if max(abs(x - y) for x, y in zip(p, q)) > 24)
    if moved < len(first) // 50:
        raise SystemExit('the intro does not move: %d of %d samples changed' % (moved, len(first)))
    print('intro screenshots: %d and %d colours, brightness spread %d and %d, %d of %d samples moved' %
          (a[0], b[0], a[1], b[1], moved, len(first)))


if __name__ == '__main__':
    main()
