#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for the start menu's first frame: the window is
1024 x 768, not of one colour, the corners show the backdrop and the middle the menu panel.
Writes the screenshot as a PNG for people to look at.

  check_screenshot.py shot.xwd shot.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

BACKDROP = (0x1E, 0x5A, 0x96)
PANEL = (0xE6, 0xC8, 0x8C)


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('window is %d x %d, not 1024 x 768' % (width, height))
    colours = {px for row in rows[::16] for px in row[::16]}
    if len(colours) < 2:
        raise SystemExit('the screenshot is blank: one colour %s' % (colours,))
    for x, y, want in ((5, 5, BACKDROP), (1018, 762, BACKDROP), (512, 384, PANEL)):
        if rows[y][x] != want:
            raise SystemExit('pixel %d,%d is %s, expected %s' % (x, y, rows[y][x], want))
    print('screenshot: %d x %d, %d colours sampled' % (width, height, len(colours)))


if __name__ == '__main__':
    main()
