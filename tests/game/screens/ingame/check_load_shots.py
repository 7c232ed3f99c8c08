#!/usr/bin/env python3
"""Compares the town view before a game was saved and after the savegame was loaded in game (two
xwd screenshots of the 1024 x 768 window): the town view above the interface bar is much the same
picture (less than one pixel in twenty differs by more than 48 in a channel: its people move,
its houses stand where they stood), and the small map at the top left shows its dots (the dark
and light marks of the towns, convoys and ships) after the load as it did before, at least half
as many.

  check_load_shots.py before.xwd after.xwd"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

VIEW = (310, 110, 714, 500)
# The chart inside the small map's frame, above its sea strip.
MINI_MAP = (10, 58, 290, 188)


def region(rows, box):
    x, y, w, h = box
    return [px for row in rows[y:y + h] for px in row[x:x + w]]


def dots(pixels):
    # The dark marks and the light ones on the chart's green and sand.
    return sum(1 for px in pixels if max(px) <= 60 or min(px) >= 220)


def main():
    _, _, before = read_xwd(sys.argv[1])
    _, _, after = read_xwd(sys.argv[2])
    a, b = region(before, VIEW), region(after, VIEW)
    differ = sum(1 for p, q in zip(a, b) if max(abs(c - d) for c, d in zip(p, q)) > 48)
    print('town view: %d of %d pixels differ' % (differ, len(a)))
    if differ * 20 >= len(a):
        raise SystemExit('the town view after the load is another picture: %d of %d pixels differ' % (differ, len(a)))
    had, has = dots(region(before, MINI_MAP)), dots(region(after, MINI_MAP))
    print('small map: %d pixels of its marks before, %d after' % (had, has))
    if had == 0:
        raise SystemExit('the small map showed no dots before the load')
    if has * 2 < had:
        raise SystemExit('the small map lost its dots: %d pixels of its marks before, %d after' % (had, has))


if __name__ == '__main__':
    main()
