#!/usr/bin/env python3
"""Checks a screenshot (xwd) of a window of the player's property or of the town's facts in the
running game: a sheet of paper in the rectangle given (x y width height) with dark letters on it,
and, with --rows N, that many lines of letters down its left half (the goods rows of a page).
Writes the screenshot as a PNG.

  check_property_shot.py shot.xwd shot.png x y width height [--rows N]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    x, y, bw, bh = (int(v) for v in sys.argv[3:7])
    want_rows = int(sys.argv[sys.argv.index('--rows') + 1]) if '--rows' in sys.argv else 0
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))
    x0, y0, x1, y1 = max(0, x), max(0, y), min(w, x + bw), min(h, y + bh)

    def paper(p):
        return p[0] > 150 and p[1] > 120 and p[2] > 70 and p[0] > p[2] + 20

    def dark(p):
        return max(p[:3]) < 90
    sheet = sum(1 for yy in range(y0, y1, 2) for xx in range(x0, x1, 2) if paper(rows[yy][xx]))
    letters = sum(1 for yy in range(y0, y1) for xx in range(x0, x1) if dark(rows[yy][xx]))
    if sheet < (x1 - x0) * (y1 - y0) // 4 // 3:
        failures.append('%d paper pixels in the window\'s place, expected its sheet' % sheet)
    if letters < 200:
        failures.append('%d dark pixels on the sheet, expected its letters' % letters)
    if want_rows:
        # Lines of the sheet's left half that carry dark pixels, counted as runs.
        runs, inside = 0, False
        for yy in range(y0, y1):
            has = any(dark(rows[yy][xx]) for xx in range(x0 + 50, x0 + (x1 - x0) // 2))
            if has and not inside:
                runs += 1
            inside = has
        if runs < want_rows:
            failures.append('%d lines of letters on the sheet, expected at least %d' % (runs, want_rows))
    if failures:
        print('property shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('property shot %s is as expected' % sys.argv[1])


main()
