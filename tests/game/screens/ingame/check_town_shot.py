#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game in a town: with "town" the town view fills the
window above the interface bar with the many colours of its ground and buildings, and the town
information bar stands under the right end of the top bar, a wooden board with the town's name
and its inhabitants in light letters and the nation pictures below them; with "buildings" the
town view besides shows the town's buildings right of the small map, their red and brown roofs
(the ground's green and sand, the pink birds and the walkers are not of their colour); with "window"
the building's window stands over the control interface, a sheet with dark letters on it.
Writes the screenshot as a PNG.

  check_town_shot.py shot.xwd shot.png town
  check_town_shot.py shot.xwd shot.png buildings
  check_town_shot.py shot.xwd shot.png window"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# The control interface's place on the 1024 x 768 display, and the town information bar's.
PANEL = (0, 640, 700, 128)
INFO_BAR = (724, 40, 300, 58)
# The town view right of the small map and below the information bar; a roof is red or brown:
# red well over green, green not under blue. The roofs of two buildings at the least.
VIEW = (310, 100, 1024, 630)
ROOFS = 1000


def roof(p):
    return p[0] >= 50 and p[0] * 2 >= p[1] * 3 and p[1] >= p[2]


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1), 2) for x in range(max(0, x0), min(w, x1), 2)
                   if test(rows[y][x]))
    lit = count(0, 0, 1024, 620, lambda p: max(p[:3]) > 40)
    colours = len({tuple(c >> 3 for c in rows[y][x][:3]) for y in range(0, 620, 4) for x in range(0, 1024, 4)})
    if lit < 512 * 310 * 8 // 10:
        failures.append('%d lit pixels above the bar, expected the town' % lit)
    if colours < 40:
        failures.append('%d colours above the bar, expected the town' % colours)
    x, y, bw, bh = INFO_BAR

    def dense(x0, y0, x1, y1, test):
        return sum(1 for yy in range(y0, y1) for xx in range(x0, x1) if test(rows[yy][xx]))
    wood = dense(x, y, x + bw, y + bh, lambda p: p[0] > p[1] > p[2] and 40 < p[0] < 170 and p[0] - p[2] > 30)
    if wood < bw * bh // 4:
        failures.append('%d wood pixels under the top bar, expected the town information bar' % wood)
    # The name on its button (6-156) and the inhabitants (162-230): dark and light letters.
    name = dense(x + 10, y + 8, x + 150, y + 26, lambda p: max(p[:3]) < 60)
    people = dense(x + 162, y + 9, x + 230, y + 29, lambda p: p[0] > 200 and p[1] > 190 and p[2] > 150)
    if name < 20:
        failures.append('%d dark pixels of the town\'s name on the information bar' % name)
    if people < 20:
        failures.append('%d light pixels of the inhabitants on the information bar' % people)
    if step == 'buildings':
        roofs = count(*VIEW, roof) * 4
        if roofs < ROOFS:
            failures.append('%d roof pixels in the town view, expected its buildings' % roofs)
    if step == 'window':
        x, y, bw, bh = PANEL
        sheet = count(x, y, x + bw, y + bh, lambda p: p[0] > 150 and p[1] > 120 and p[2] > 70 and p[0] > p[2] + 20)
        dark = count(x + 44, y, x + bw, y + bh, lambda p: max(p[:3]) < 70)
        if sheet < (bw // 2) * (bh // 2) // 2:
            failures.append('%d sheet pixels over the control interface, expected the window' % sheet)
        if dark < 60:
            failures.append('%d dark pixels on the window, expected its letters' % dark)
    if failures:
        print('town shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('town shot %s (%s) is as expected' % (sys.argv[1], step))


main()
