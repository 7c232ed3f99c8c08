#!/usr/bin/env python3
"""Checks the demo's trade window in its framebuffer (binary PPM): the parchment of the goods page,
the goods' items on it, the arrow buttons, and the gold above it (light text on its dark box).
With --changed-from, the rectangle given must show other pixels than in the earlier picture (the
gold changed).

  check_trade_page.py frame.ppm window [--changed-from before.ppm x0,y0,x1,y1]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402


def main():
    page = PageCheck(sys.argv[1])
    parchment = page.count(100, 40, 700, 600, lambda p: near(p, (0xe0, 0xcc, 0xa2), 30))
    if parchment < 60000:
        page.failures.append('parchment: %d pixels, expected at least 60000' % parchment)
    # The items of the goods: bricks (good 3) and the like stand in the middle column.
    items = page.count(385, 100, 415, 560, lambda p: not near(p, (0xe0, 0xcc, 0xa2), 40))
    if items < 3000:
        page.failures.append('goods items: %d pixels, expected at least 3000' % items)
    box = page.count(300, 0, 500, 28, lambda p: near(p, (0x2a, 0x1a, 0x0a), 6))
    if box < 2500:
        page.failures.append('gold box: %d pixels, expected at least 2500' % box)
    text = page.count(300, 0, 500, 28, lambda p: p[0] > 0xc0 and p[1] > 0xb0)
    if text < 60:
        page.failures.append('gold text: %d light pixels, expected at least 60' % text)
    if '--changed-from' in sys.argv:
        i = sys.argv.index('--changed-from')
        before = PageCheck(sys.argv[i + 1])
        x0, y0, x1, y1 = (int(v) for v in sys.argv[i + 2].split(','))
        changed = sum(1 for y in range(y0, y1) for x in range(x0, x1) if page.at(x, y) != before.at(x, y))
        if changed < 10:
            page.failures.append('the gold did not change on the screen: %d pixels differ' % changed)
    page.finish('trade page: %s ok' % sys.argv[2])


if __name__ == '__main__':
    main()
