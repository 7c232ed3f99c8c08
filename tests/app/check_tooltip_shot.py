#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for a tool tip: the rectangle x y w h holds
letters that the shot before the tip (before.xwd) did not show there, pixels far darker or far
lighter than what stood there before. Writes the screenshot as a PNG.

  check_tooltip_shot.py shot.xwd shot.png before.xwd x y w h"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    before = read_xwd(sys.argv[3])[2]
    x, y, w, h = map(int, sys.argv[4:8])
    x, y = max(0, x), max(0, y)
    changed = 0
    for row, old in zip(rows[y:y + h], before[y:y + h]):
        for px, was in zip(row[x:x + w], old[x:x + w]):
            if abs(sum(px) - sum(was)) >= 150:
                changed += 1
    if changed < 40:
        raise SystemExit('no tool tip text at %d,%d %dx%d: %d pixels changed' % (x, y, w, h, changed))
    print('tool tip at %d,%d %dx%d: %d letter pixels' % (x, y, w, h, changed))


if __name__ == '__main__':
    main()
