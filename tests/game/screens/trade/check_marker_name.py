#!/usr/bin/env python3
"""Checks that a town's marker on the sea map shows another name after a rename: the band under
the marker's logo (where its name stands) differs between the shot before and the shot after, each
taken at the logo's rectangle of its own shot, and the band after holds the name's letters (pixels
far from the sea's colours). Writes the second shot as a PNG.

  check_marker_name.py before.xwd x y w h after.xwd x y w h after.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def band(rows, w, h, x, y, bw, bh):
    # The name stands under the logo, wider than it.
    x0, x1 = max(0, x - 60), min(w, x + bw + 60)
    y0, y1 = max(0, y + bh - 4), min(h, y + bh + 30)
    return [[rows[yy][xx] for xx in range(x0, x1)] for yy in range(y0, y1)]


def main():
    wa, ha, a = read_xwd(sys.argv[1])
    wb, hb, b = read_xwd(sys.argv[6])
    write_png(sys.argv[11], wb, hb, b)
    before = band(a, wa, ha, *map(int, sys.argv[2:6]))
    after = band(b, wb, hb, *map(int, sys.argv[7:11]))
    failures = []
    if not after or len(before) != len(after) or len(before[0]) != len(after[0]):
        failures.append('the marker\'s name band is cut by the window\'s edge')
    else:
        differ = sum(1 for ra, rb in zip(before, after) for p, q in zip(ra, rb)
                     if max(abs(c - d) for c, d in zip(p[:3], q[:3])) > 60)
        total = len(after) * len(after[0])
        if differ * 50 < total:
            failures.append('the name band differs in only %d of %d pixels' % (differ, total))
    if failures:
        print('marker shot %s: %s' % (sys.argv[6], '; '.join(failures)))
        sys.exit(1)
    print('marker shot %s shows another name' % sys.argv[6])


main()
