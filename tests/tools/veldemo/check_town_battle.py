#!/usr/bin/env python3
"""Checks the demo's town in its land battle (binary PPM): the ship's 3D model at its berth (its
hull, its sails and its flag, a nation's or the player's, inside the box the demo names), the
outlines of both sides' soldiers (the player's dark and light blue, the enemy's dark and light
red: the first of each side is selected), and, given a later picture, that the soldiers marched.

  check_town_battle.py frame.ppm ship-left ship-top ship-width ship-height
  check_town_battle.py frame.ppm marched later.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402

OUTLINES = {
    'own soldiers': (0x0a, 0x53, 0xa5),
    'own selected': (0x50, 0x98, 0xe8),
    'enemy soldiers': (0xb0, 0x00, 0x00),
    'enemy selected': (0xf0, 0x38, 0x38),
}


def soldiers(page):
    """The outline pixels of each kind, with their mean x."""
    found = {name: [] for name in OUTLINES}
    for y in range(page.height):
        for x in range(page.width):
            p = page.at(x, y)
            for name, c in OUTLINES.items():
                if near(p, c, 6):
                    found[name].append(x)
    return found


def main():
    page = PageCheck(sys.argv[1])
    if sys.argv[2] == 'marched':
        later = PageCheck(sys.argv[3])
        a, b = soldiers(page), soldiers(later)
        moved = sum(1 for y in range(page.height) for x in range(page.width)
                    if any(near(page.at(x, y), c, 6) for c in OUTLINES.values()) !=
                    any(near(later.at(x, y), c, 6) for c in OUTLINES.values()))
        print('soldiers: %d outline pixels changed (%d, %d before and after)' %
              (moved, sum(map(len, a.values())), sum(map(len, b.values()))))
        if moved < 40:
            page.failures.append('the soldiers did not march: %d outline pixels changed' % moved)
        page.finish('town battle: the soldiers marched')
        return
    left, top, width, height = (int(v) for v in sys.argv[2:6])
    x0, y0 = max(0, left), max(0, top)
    x1, y1 = min(page.width, left + width), min(page.height, top + height)
    if x1 - x0 < width // 2 or y1 - y0 < height // 2:
        page.failures.append('the ship stands outside the picture: %d %d %d %d' % (left, top, width, height))
    else:
        sails = page.count(x0, y0, x1, y1, lambda p: min(p) >= 0xb0 and max(p) - min(p) <= 48 and p[0] >= p[2])
        # The flags are the only strongly coloured parts of a ship on the water.
        flag = page.count(x0, y0, x1, y1, lambda p: max(p) - min(p) > 120)
        hull = page.count(x0, y0, x1, y1, lambda p: max(p) <= 0x90 and p[0] > p[2] + 12)
        print('ship: %d sail, %d flag, %d hull pixels' % (sails, flag, hull))
        # The ship rocks on the waves and its half-set sails show a few per cent more or less
        # from one picture to the next (79 to 83 pixels in one run): a ship without sails has none.
        if sails < width * height // 800:
            page.failures.append('ship: %d sail pixels' % sails)
        if flag < 10:
            page.failures.append('ship: %d flag pixels' % flag)
        if hull < width * 3:
            page.failures.append('ship: %d hull pixels' % hull)
    found = soldiers(page)
    for name, xs in found.items():
        print('%s: %d outline pixels' % (name, len(xs)))
        if len(xs) < 15:
            page.failures.append('%s: %d outline pixels' % (name, len(xs)))
    page.finish('town battle: ship and soldiers ok')


if __name__ == '__main__':
    main()
