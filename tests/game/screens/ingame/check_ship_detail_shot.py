#!/usr/bin/env python3
"""Checks a screenshot (xwd) of a harbour ship in the town view and writes it as a PNG: in the
box given the ship's brown wooden hull shows, and it prints "fittings: <dark> dark" (the pixels darker
than the hull's wood: the waterline, the gun ports' stripe, masts and tops in shade). With
--differs OTHER.xwd at least 40 pixels of the box must differ from the other shot.

  check_ship_detail_shot.py shot.xwd shot.png x y w h [--differs other.xwd]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    x, y, bw, bh = (int(v) for v in sys.argv[3:7])
    args = sys.argv[7:]
    box = [(px, py) for py in range(max(0, y), min(h, y + bh)) for px in range(max(0, x), min(w, x + bw))]
    failures = []
    # Brown wood in any of the levels' shading (the lower levels light every face alike, at half).
    def wood(p):
        return p[0] > p[1] > p[2] and p[0] - p[2] > 20 and p[0] > 40
    hull = sum(1 for px, py in box if wood(rows[py][px]))
    dark = sum(1 for px, py in box if max(rows[py][px][:3]) < 48 and rows[py][px][0] >= rows[py][px][2])
    print('fittings: %d dark, hull %d pixels' % (dark, hull))
    if hull < len(box) // 8:
        failures.append('%d pixels of the ship\'s hull in its box' % hull)
    if '--differs' in args:
        _, _, other = read_xwd(args[args.index('--differs') + 1])
        moved = sum(1 for px, py in box if max(abs(a - b) for a, b in zip(rows[py][px][:3], other[py][px][:3])) > 24)
        print('differs: %d pixels' % moved)
        if moved < 40:
            failures.append('the ship looks as before (%d pixels differ)' % moved)
    for f in failures:
        print('ship detail shot: ' + f)
    sys.exit(1 if failures else 0)


main()
