#!/usr/bin/env python3
"""Checks the demo's transfer screens in their framebuffer (binary PPM). Both stand on the
parchment; the goods page shows its items between the arrows in the middle of the list, the ship
page the ships' symbols with their red health bars in its two columns. With --changed-from, the
rectangle given must show other pixels than in the earlier picture.

  check_transfer_page.py frame.ppm goods|ships [--changed-from before.ppm x0,y0,x1,y1]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402

PARCHMENT = (0xe0, 0xcc, 0xa2)


def main():
    page = PageCheck(sys.argv[1])
    kind = sys.argv[2]
    parchment = page.count(100, 20, 700, 560, lambda p: near(p, PARCHMENT, 30))
    if parchment < 40000:
        page.failures.append('parchment: %d pixels, expected at least 40000' % parchment)
    if kind == 'goods':
        # The items stand in the list's middle column, the arrows beside them.
        items = page.count(385, 80, 415, 420, lambda p: not near(p, PARCHMENT, 40))
        if items < 300:
            page.failures.append('goods items: %d pixels, expected at least 300' % items)
        arrows = page.count(256, 80, 544, 420, lambda p: not near(p, PARCHMENT, 40))
        if arrows < 1000:
            page.failures.append('arrows: %d pixels, expected at least 1000' % arrows)
    else:
        red = page.count(120, 60, 680, 530, lambda p: p[0] > 0xa0 and p[1] < 0x60 and p[2] < 0x60)
        if red < 60:
            page.failures.append('health bars: %d red pixels, expected at least 60' % red)
        ships = page.count(120, 60, 680, 530, lambda p: not near(p, PARCHMENT, 50))
        if ships < 1500:
            page.failures.append('ships: %d pixels off the parchment, expected at least 1500' % ships)
    if '--changed-from' in sys.argv:
        i = sys.argv.index('--changed-from')
        before = PageCheck(sys.argv[i + 1])
        x0, y0, x1, y1 = (int(v) for v in sys.argv[i + 2].split(','))
        changed = sum(1 for y in range(y0, y1) for x in range(x0, x1) if page.at(x, y) != before.at(x, y))
        if changed < 10:
            page.failures.append('nothing changed on the screen: %d pixels differ' % changed)
    page.finish('transfer page: %s ok' % kind)


if __name__ == '__main__':
    main()
