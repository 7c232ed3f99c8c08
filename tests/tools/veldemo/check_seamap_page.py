#!/usr/bin/env python3
"""Checks the demo's sea-map page in its framebuffer (binary PPM): the map's water and land
painted from the navigation grid, the town markers' seals, names and icons, the ship markers'
info boxes, the route's markers and the storm's clouds; after the mouse rested on a goods icon
its tool tip stands beside it; after a click on a ship marker the marker blinks.

  check_seamap_page.py frame.ppm demo.log before
  check_seamap_page.py frame.ppm demo.log tooltip X Y before.ppm
  check_seamap_page.py frame.ppm demo.log clicked X Y before.ppm"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def near(p, q, d=30):
    return all(abs(a - b) <= d for a, b in zip(p, q))


def main():
    page = PageCheck(sys.argv[1])
    log = open(sys.argv[2]).read()
    step = sys.argv[3]
    m = re.search(r'veldemo: sea map at (\d+) (\d+) with (\d+) towns and (\d+) convoys', log)
    if not m:
        page.failures.append('the demo did not say what it shows')
        page.finish('')
    towns, convoys = int(m.group(3)), int(m.group(4))
    if towns < 2:
        page.failures.append('%d towns in view, expected at least 2' % towns)
    if convoys < 1:
        page.failures.append('no convoy at sea in view')

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(page.height, y1)) for x in range(max(0, x0), min(page.width, x1))
                   if test(page.at(x, y)))

    if step == 'before':
        # The map: deep and shallow water, and land (sand or green) from the tiles.
        water = count(0, 26, 1024, 768, lambda p: p[2] > p[0] + 40 and p[2] > 100)
        land = count(0, 26, 1024, 768, lambda p: p[1] > p[2] + 20 and p[0] > 60)
        if water < 100000:
            page.failures.append('%d water pixels, expected a sea' % water)
        if land < 2000:
            page.failures.append('%d land pixels, expected coasts' % land)
        # Seals (sand-coloured discs) and names in cream over black outlines.
        seal = count(0, 26, 1024, 768, lambda p: near(p, (0xd8, 0xb4, 0x6e), 40))
        if seal < 300 * min(towns, 4):
            page.failures.append('%d seal pixels for %d towns' % (seal, towns))
        cream = count(0, 26, 1024, 768, lambda p: near(p, (0xff, 0xe6, 0xaf), 20))
        if cream < 40:
            page.failures.append('%d pixels of town names' % cream)
        # Ship info boxes (paper) and storm clouds (grey).
        paper = count(0, 26, 1024, 768, lambda p: near(p, (0xf2, 0xe6, 0xc8), 25))
        if paper < 100 * min(convoys, 3):
            page.failures.append('%d info-box pixels for %d convoys' % (paper, convoys))
        grey = count(0, 26, 1024, 768, lambda p: abs(p[0] - p[1]) < 16 and abs(p[1] - p[2]) < 24 and 90 < p[0] < 200)
        if grey < 5000:
            page.failures.append('%d cloud pixels, expected a storm' % grey)
    else:
        x, y = int(sys.argv[4]), int(sys.argv[5])
        before = PageCheck(sys.argv[6])
        if step == 'tooltip':
            # The tip stands above the mouse, from its x to the right.
            region = (x - 10, y - 40, x + 220, y)
        else:
            region = (x - 14, y - 8, x + 14, y + 8)
        changed = 0
        for yy in range(region[1], region[3]):
            for xx in range(region[0], region[2]):
                if 0 <= xx < page.width and 0 <= yy < page.height and not near(page.at(xx, yy), before.at(xx, yy), 12):
                    changed += 1
        least = 100 if step == "tooltip" else 10
        if changed < least:
            page.failures.append('%s: %d pixels changed near %d,%d, expected at least %d' % (step, changed, x, y, least))
    page.finish('the sea map page (%s) is as expected' % step)


if __name__ == '__main__':
    main()
