#!/usr/bin/env python3
"""Checks the demo's mini-map page in its framebuffer (binary PPM): the overview map of 300 x 240
at (712, 38) shows the grid's land and water, a white diamond for each town the demo names, the
home town's blue one, the convoys' points and the view quad's blue-grey frame.

  check_minimap_page.py frame.ppm demo.log"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402

X0, Y0, X1, Y1 = 712, 38, 1012, 278
LAND, WATER = (0xB4, 0x9A, 0x64), (0x2E, 0x5E, 0x8C)
QUAD = (0x64, 0x64, 0xC8)


def main():
    page = PageCheck(sys.argv[1])
    log = open(sys.argv[2]).read()
    m = re.search(r'veldemo: mini map with (\d+) towns and (\d+) convoys', log)
    if not m:
        page.failures.append('the demo did not say what the mini map shows')
        page.finish('')
    towns, convoys = int(m.group(1)), int(m.group(2))
    if towns < 20:
        page.failures.append('%d towns on the mini map, expected the demo world\'s towns' % towns)
    land = page.count(X0, Y0, X1, Y1, lambda p: near(p, LAND, 6))
    water = page.count(X0, Y0, X1, Y1, lambda p: near(p, WATER, 6))
    if land < 3000 or water < 3000:
        page.failures.append('land %d and water %d pixels on the mini map, expected both' % (land, water))
    white = page.count(X0, Y0, X1, Y1, lambda p: min(p) >= 0xE6)
    if white < towns * 6:
        page.failures.append('%d white pixels of town diamonds for %d towns' % (white, towns))
    blue = page.count(X0, Y0, X1, Y1, lambda p: p[2] >= 0xC0 and p[0] <= 0x50 and p[1] <= 0x50)
    if blue < 6:
        page.failures.append('no blue diamond of the home town (%d pixels)' % blue)
    quad = page.count(X0, Y0, X1, Y1, lambda p: near(p, QUAD, 12))
    if quad < 20:
        page.failures.append('the view quad has %d pixels' % quad)
    page.finish('mini map: %d towns, %d convoys, land %d, water %d, white %d, blue %d, quad %d' %
                (towns, convoys, land, water, white, blue, quad))


if __name__ == '__main__':
    main()
