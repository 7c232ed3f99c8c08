#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the land battle in the town view: over the player's soldiers,
whose feet stand in the box given (display pixels), their health bars show as short green bars on
a dark ground; with "selected" the bars of the selected soldiers are framed white. Writes the
screenshot as a PNG.

  check_land_battle_shot.py shot.xwd shot.png LEFT TOP RIGHT BOTTOM [selected]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# The bars stand this far over a soldier's feet and are this wide (map pixels at zoom 1).
RISE = 44
WIDTH = 24


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    left, top, right, bottom = (int(v) for v in sys.argv[3:7])
    selected = len(sys.argv) > 7 and sys.argv[7] == 'selected'
    failures = []
    x0, x1 = max(0, left - WIDTH), min(w, right + WIDTH)
    y0, y1 = max(0, top - RISE - 8), min(h, bottom - RISE + 8)

    def count(test):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))
    green = count(lambda p: p[1] > 180 and p[0] < 80 and p[2] < 80)
    white = count(lambda p: min(p[:3]) > 245)
    if green < WIDTH * 3:
        failures.append('%d green bar pixels over the soldiers in %d %d %d %d' % (green, left, top, right, bottom))
    if selected and white < WIDTH * 2:
        failures.append('%d white frame pixels, expected the selected soldiers\' bars framed' % white)
    print('%s: %d green, %d white pixels over the soldiers' % (os.path.basename(sys.argv[1]), green, white))
    for f in failures:
        print('FAIL ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
