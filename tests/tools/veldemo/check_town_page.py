#!/usr/bin/env python3
"""Checks the demo's town in its framebuffer (binary PPM): the ground (grass, and the town's
water or streets), the painted buildings standing on it (the church's walls and roof, the other buildings' walls),
then the yellow hover frame with the hovered church lit and its name label (a framed dark box
with light text), and the red frame of the clicked building (drawn over it).

  check_town_page.py frame.ppm buildings|hover|clicked
  check_town_page.py frame.ppm moved later.ppm x y   (the 16 x 12 flag at x, y changed, with a margin)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def moved(first, later, x, y):
    a, b = PageCheck(first), PageCheck(later)
    # The flag's box with a margin of half its size each way: its cloth waves out of the box the
    # frame's offset gives.
    changed = sum(1 for yy in range(y - 6, y + 18) for xx in range(x - 8, x + 24)
                  if 0 <= xx < a.width and 0 <= yy < a.height and a.at(xx, yy) != b.at(xx, yy))
    print('flag: %d pixels changed' % changed)
    sys.exit(0 if changed >= 6 else 1)


def main():
    if sys.argv[2] == 'moved':
        moved(sys.argv[1], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    page = PageCheck(sys.argv[1])
    stage = sys.argv[2]
    near = lambda p, q, d: all(abs(a - b) <= d for a, b in zip(p, q))
    counts = {}
    colours = {
        'grass': ((0x5e, 0x8c, 0x3a), 16),
        'church wall': ((0xd8, 0xce, 0xbc), 40),
        'church roof': ((0x80, 0x38, 0x26), 30),
        'other buildings': ((0xc8, 0xb0, 0x88), 24),
        'hover frame': ((0xff, 0xe0, 0x00), 0),
        'click frame': ((0xff, 0x20, 0x20), 0),
        'label frame': ((0xd0, 0xd2, 0x90), 0),
        'label text': ((0xff, 0xff, 0xe3), 24),
        'lit church roof': ((0x8d, 0x3a, 0x28), 4),
    }
    for y in range(0, page.height):
        for x in range(0, page.width):
            p = page.at(x, y)
            for name, (c, d) in colours.items():
                if near(p, c, d):
                    counts[name] = counts.get(name, 0) + 1
    least = {'grass': 20000, 'church wall': 300, 'church roof': 200, 'other buildings': 300}
    if stage in ('hover', 'clicked'):
        least['label frame'] = 150
        least['label text'] = 20
        least['lit church roof'] = 100
    if stage == 'hover':
        least['hover frame'] = 100
    if stage == 'clicked':
        least['click frame'] = 100
    else:
        if counts.get('click frame', 0) > 0:
            page.failures.append('a click frame before the click')
    if stage == 'buildings':
        for name in ('hover frame', 'label frame', 'lit church roof'):
            if counts.get(name, 0) > 0:
                page.failures.append('%s before the mouse came' % name)
    for name, n in least.items():
        if counts.get(name, 0) < n:
            page.failures.append('%s: %d pixels, expected at least %d' % (name, counts.get(name, 0), n))
    page.finish('town page: %s ok' % stage)


if __name__ == '__main__':
    main()
