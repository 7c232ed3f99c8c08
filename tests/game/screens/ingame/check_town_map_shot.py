#!/usr/bin/env python3
"""Checks the interface bar's town map in a screenshot (xwd) of a battle at a town: at each marker
point given (where the map says it painted a ship's marker) the map shows the marker's white block
over its water, and the frame given (where the map says it drew the part of the town that the view
shows) is drawn as a grey line, black through white as it pulses, along its top and left edges.
With --land the map shows the town's land in green beside its water. Writes the screenshot as a
PNG.

  check_town_map_shot.py shot.xwd shot.png --frame X1,Y1,X2,Y2 [--marker X,Y ...] [--land]"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# A marker is a 4 x 4 block of the 256-pixel layer drawn over a 300-pixel map: 4 or 5 pixels.
REACH = 3
WHITE = 235
# At least so many of the block's pixels are white.
BLOCK = 6
# The frame's line is grey (its channels within this of each other) along this share of its edge.
GREY = 14
SHARE = 0.6
# The map panel at 1024 x 768 (left, top, right, bottom), and the share of its pixels at least that
# show the town's land.
MAP = (5, 45, 305, 295)
LAND_SHARE = 0.1


def is_grey(p):
    return max(p) - min(p) <= GREY


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('xwd')
    parser.add_argument('png')
    parser.add_argument('--frame', required=True)
    parser.add_argument('--marker', action='append', default=[])
    parser.add_argument('--land', action='store_true')
    args = parser.parse_args()
    w, h, rows = read_xwd(args.xwd)
    write_png(args.png, w, h, rows)
    name = os.path.basename(args.xwd)
    failures = []
    for m in args.marker:
        x, y = (int(v) for v in m.split(','))
        white = sum(1 for j in range(max(0, y - REACH), min(h, y + REACH + 1))
                    for i in range(max(0, x - REACH), min(w, x + REACH + 1))
                    if min(rows[j][i][:3]) >= WHITE)
        print('%s: marker at %d %d: %d white pixels' % (name, x, y, white))
        if white < BLOCK:
            failures.append('no marker at %d %d' % (x, y))
    x1, y1, x2, y2 = (int(v) for v in args.frame.split(','))
    top = [rows[y1][i][:3] for i in range(max(0, x1), min(w, x2 + 1))] if 0 <= y1 < h else []
    left = [rows[j][x1][:3] for j in range(max(0, y1), min(h, y2 + 1))] if 0 <= x1 < w else []
    for edge, pixels in (('top', top), ('left', left)):
        grey = sum(1 for p in pixels if is_grey(p))
        print('%s: frame %s edge: %d of %d pixels grey' % (name, edge, grey, len(pixels)))
        if not pixels or grey < SHARE * len(pixels):
            failures.append('no frame along the %s edge at %s' % (edge, args.frame))
    # Beside the frame's top edge, inside it, lies the map's water, not a grey line.
    inside = [rows[y1 + 3][i][:3] for i in range(max(0, x1 + 3), min(w, x2 - 2))] if 0 <= y1 + 3 < h else []
    if inside and sum(1 for p in inside if is_grey(p)) >= SHARE * len(inside):
        failures.append('the map inside the frame is grey as well: no water drawn')
    if args.land:
        l, t, r, b = MAP
        panel = [rows[j][i][:3] for j in range(t, min(h, b), 2) for i in range(l, min(w, r), 2)]
        land = sum(1 for p in panel if p[1] > p[2] + 24 and p[1] > p[0] - 40)
        print('%s: %d of %d map pixels show land' % (name, land, len(panel)))
        if land < LAND_SHARE * len(panel):
            failures.append('the town map shows no land: %d of %d pixels' % (land, len(panel)))
    for f in failures:
        print('FAIL ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
