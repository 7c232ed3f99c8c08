#!/usr/bin/env python3
"""Checks a screenshot of the start menu's harbour (xwd, 1024 x 768) on a stopped clock while a
gull flies: the gull's light body and wings in the sky between the title and the cog's mast
(its perch lies beyond the left edge, so a gull there has flown), the fire's bright warm flames
and grey smoke above the lighthouse's beacon, and the water's many shades of blue in the basin.
Writes the screenshot as a PNG.

  check_harbour_shot.py shot.xwd shot.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

SKY = (410, 0, 745, 135)
FIRE = (80, 140, 150, 176)
SMOKE = (80, 124, 170, 160)
WATER = (0, 480, 1024, 768)


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    failures = []
    if (width, height) != (1024, 768):
        failures.append('the window is %d x %d' % (width, height))
        print('\n'.join(failures))
        sys.exit(1)

    def pixels(box):
        x0, y0, x1, y1 = box
        return [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]

    # The gull is seen from below, its lit white a light grey; the sky is blue.
    gull = sum(1 for p in pixels(SKY) if min(p) >= 0x98 and max(p) - min(p) <= 0x20)
    if gull < 40:
        failures.append('no gull in the sky (%d white pixels)' % gull)
    flames = sum(1 for p in pixels(FIRE) if p[0] >= 0xE0 and p[1] >= 0x90 and p[0] >= p[2] + 0x30)
    # Smoke: greyer and darker than the sky behind it, whose blue stands well above its red.
    smoke = sum(1 for p in pixels(SMOKE) if p[2] < p[0] + 0x28 and max(p) <= 0xA0)
    if flames < 30:
        failures.append('no flames above the beacon (%d warm bright pixels)' % flames)
    if smoke < 30:
        failures.append('no smoke above the beacon (%d grey pixels)' % smoke)
    water = pixels(WATER)
    blue = sum(1 for p in water if p[2] >= p[0] + 0x30)
    shades = len(set(water))
    if blue < len(water) * 9 // 10 or shades < 200:
        failures.append('the basin is not water in waves: %d of %d pixels blue, %d shades' %
                        (blue, len(water), shades))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)
    print('harbour: gull %d, flames %d, smoke %d, water %d shades' % (gull, flames, smoke, shades))


if __name__ == '__main__':
    main()
