#!/usr/bin/env python3
"""Compares a rectangle of two screenshots of the game's window (xwd): exit 0 when more than the
given share of its pixels changed (the picture in it moved), 1 when it stayed. Writes both as PNGs.

  check_region_changed.py before.xwd after.xwd x y w h [share]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    before, after = sys.argv[1], sys.argv[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    share = float(sys.argv[7]) if len(sys.argv) > 7 else 0.02
    shots = []
    for path in (before, after):
        width, height, rows = read_xwd(path)
        write_png(os.path.splitext(path)[0] + '.png', width, height, rows)
        shots.append(rows)
    changed = sum(1 for row in range(y, y + h) for col in range(x, x + w)
                  if shots[0][row][col] != shots[1][row][col])
    print('%d of %d pixels changed' % (changed, w * h))
    return 0 if changed > share * w * h else 1


if __name__ == '__main__':
    sys.exit(main())
