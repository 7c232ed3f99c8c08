#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the town information in the running game for its event row: the
icon's rectangle (x y w h) holds a picture, pixels unlike the sheet's paper, and the row beside
it, where "no events" would be written, holds no letters. Writes the screenshot as a PNG.

  check_town_info_shot.py shot.xwd shot.png x y w h"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    x, y, bw, bh = (int(v) for v in sys.argv[3:7])
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def paper(p):
        return p[0] > 150 and p[1] > 120 and p[2] > 70 and p[0] > p[2] + 20

    def dark(p):
        return max(p[:3]) < 90

    def count(x0, y0, x1, y1, test):
        return sum(1 for yy in range(max(0, y0), min(h, y1)) for xx in range(max(0, x0), min(w, x1))
                   if test(rows[yy][xx]))
    picture = count(x, y, x + bw, y + bh, lambda p: not paper(p))
    if picture * 4 < bw * bh:
        failures.append('%d of %d pixels of the icon at %d,%d are not paper, expected its picture' %
                        (picture, bw * bh, x, y))
    beside = count(x + bw + 4, y, x + bw + 300, y + bh, dark)
    if beside > 20:
        failures.append('%d dark pixels beside the icon, expected no "no events" text' % beside)
    sheet = count(x + bw + 4, y, x + bw + 300, y + bh, paper)
    if sheet * 2 < 296 * bh:
        failures.append('%d paper pixels beside the icon, expected the sheet' % sheet)
    if failures:
        raise SystemExit('; '.join(failures))
    print('event icon at %d,%d %dx%d: %d picture pixels, %d dark beside' % (x, y, bw, bh, picture, beside))


if __name__ == '__main__':
    main()
