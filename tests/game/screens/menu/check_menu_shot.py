#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for the menu's board: the window is 1024 x 768
and not of one colour; each given row (the y of a sign's middle) shows a sign in the board's
column (x 880, the board's anchor plus half a sign), and the row after --empty shows none. With
--any only the size and the colours are checked. Writes the screenshot as a PNG.

  check_menu_shot.py shot.xwd shot.png [y ...] [--empty y] [--any]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

SIGN = (0xE6, 0xC8, 0x8C)
COLUMN = 880


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('window is %d x %d, not 1024 x 768' % (width, height))
    colours = {px for row in rows[::16] for px in row[::16]}
    if len(colours) < 2:
        raise SystemExit('the screenshot is blank: one colour %s' % (colours,))
    args = sys.argv[3:]
    if '--any' in args:
        print('screenshot: %d colours sampled' % len(colours))
        return
    empty = None
    if '--empty' in args:
        i = args.index('--empty')
        empty = int(args[i + 1])
        args = args[:i] + args[i + 2:]
    for y in map(int, args):
        if rows[y][COLUMN] != SIGN:
            raise SystemExit('no sign at %d,%d: %s' % (COLUMN, y, rows[y][COLUMN]))
    if empty is not None and rows[empty][COLUMN] == SIGN:
        raise SystemExit('a sign at %d,%d where the board ends' % (COLUMN, empty))
    print('screenshot: %d signs where the board puts them' % len(args))


if __name__ == '__main__':
    main()
