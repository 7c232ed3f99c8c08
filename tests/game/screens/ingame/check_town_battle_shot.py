#!/usr/bin/env python3
"""Checks a screenshot (xwd) of a sea battle fought at a town, shown in the town view: the town is
painted (many colours over the picture), and round the display points given, where the battle's
ships stand (their waterline), a ship is drawn: the wood of its hull and deck, which the sea, the
surf and the town's ground round it lack. With --shore the shore is in view: the town's land shows
its green ground and the sea its blue water, each over a part of the view. Writes the screenshot as
a PNG.

  check_town_battle_shot.py shot.xwd shot.png [--shore] X,Y [X,Y ...]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# A ship's box round its waterline point, display pixels at the battle's zoom.
LEFT, RIGHT, UP, DOWN = 40, 40, 70, 20
# The panels over the view at 1024 x 768 (left, top, right, bottom), wooden themselves: the top
# menu bar, the map panel, the town's information bar and the interface bar.
PANELS = [(0, 0, 1024, 42), (0, 0, 310, 300), (725, 0, 1024, 100), (0, 640, 1024, 768)]
# So many pixels of wood make a ship (a pinnace, the smallest, shows about 250 at zoom 2).
WOOD = 80
# The picture shows a town: this many distinct colours at least (coarsely binned).
COLOURS = 60
# With the shore in view, this share of the view's pixels at least shows ground, and as much water.
SHORE_SHARE = 0.05


def is_ground(p):
    return p[1] > p[2] + 24 and p[1] > p[0]


def is_water(p):
    return p[2] > p[0] + 24 and p[2] >= p[1]


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    shore = '--shore' in sys.argv[3:]
    points = [tuple(int(v) for v in a.split(',')) for a in sys.argv[3:] if a != '--shore']
    failures = []
    if shore:
        view = [rows[y][x] for y in range(0, h, 4) for x in range(0, w, 4)
                if not any(l <= x < r and t <= y < b for l, t, r, b in PANELS)]
        ground = sum(1 for p in view if is_ground(p))
        water = sum(1 for p in view if is_water(p))
        print('%s: %d ground and %d water of %d view pixels' % (os.path.basename(sys.argv[1]), ground, water,
                                                                 len(view)))
        if ground < SHORE_SHARE * len(view):
            failures.append('the land shows no ground: %d of %d pixels' % (ground, len(view)))
        if water < SHORE_SHARE * len(view):
            failures.append('the sea shows no water: %d of %d pixels' % (water, len(view)))
    binned = set((p[0] >> 4, p[1] >> 4, p[2] >> 4) for y in range(0, h, 4) for x in range(0, w, 4) for p in [rows[y][x]])
    if len(binned) < COLOURS:
        failures.append('only %d colours: no town painted' % len(binned))
    drawn = 0
    for x, y in points:
        x0, x1 = max(0, x - LEFT), min(w, x + RIGHT)
        y0, y1 = max(0, y - UP), min(h, y + DOWN)
        if x0 >= x1 or y0 >= y1:
            continue
        box = [rows[j][i] for j in range(y0, y1) for i in range(x0, x1)
               if not any(l <= i < r and t <= j < b for l, t, r, b in PANELS)]
        wood = sum(1 for p in box if p[0] > 110 and p[0] - p[2] > 45 and p[0] >= p[1])
        print('%s: ship at %d %d: %d wood pixels' % (os.path.basename(sys.argv[1]), x, y, wood))
        if wood >= WOOD:
            drawn += 1
    if not points:
        failures.append('no ship positions given')
    elif drawn == 0:
        failures.append('none of the %d ships is drawn where the battle has it' % len(points))
    print('%s: %d colours, %d of %d ships drawn' % (os.path.basename(sys.argv[1]), len(binned), drawn, len(points)))
    for f in failures:
        print('FAIL ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
