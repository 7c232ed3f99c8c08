#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the land battle in the town view and writes it as a PNG.

  check_land_battle_shot.py shot.xwd shot.png LEFT TOP RIGHT BOTTOM [selected]
      Over the player's soldiers, whose feet stand in the box given (display pixels), the
      health bars of those under the mouse show yellow; with "selected" the blue rings of the
      selected soldiers lie under their feet. The land-battle display stands on the interface
      bar: its units' panels and both sides' figures (blue the attackers', red the town's).
  check_land_battle_shot.py shot.xwd shot.png fight EARLIER.xwd [men]
      Bars stand somewhere over the battle (the fighting soldiers' when hit, a gate's while it
      holds), and against the earlier shot the hourglass has changed; with "men" (men fell) the
      display's figures too."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# The bars stand this far over a soldier's feet and are this wide (display pixels at zoom 1).
RISE = 47
WIDTH = 32
# The display's side figures and the message panel's hourglass on the 1024 x 768 screen.
FIGURES = (460, 670, 690, 762)
HOURGLASS = (726, 652, 796, 756)
UNITS = (48, 646, 352, 760)


def count(rows, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def yellow(p):
    return p[0] > 220 and 180 < p[1] < 240 and p[2] < 70


def orange(p):
    return p[0] > 220 and 100 < p[1] < 160 and p[2] < 60


def blue_text(p):
    return p[2] > 110 and p[0] < 90 and p[1] < 110


def red_text(p):
    return p[0] > 110 and p[1] < 70 and p[2] < 70


def display_checks(rows, failures):
    panels = count(rows, UNITS, lambda p: 60 < p[0] < 170 and 30 < p[1] < 110 and p[2] < 70)
    blue = count(rows, FIGURES, blue_text)
    red = count(rows, FIGURES, red_text)
    if panels < 400:
        failures.append('%d pixels of unit panels on the display' % panels)
    if blue < 40 or red < 40:
        failures.append('the sides\' figures: %d blue and %d red pixels' % (blue, red))
    return 'display: %d panel, %d blue, %d red pixels' % (panels, blue, red)


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    failures = []
    if sys.argv[3] == 'fight':
        _, _, earlier = read_xwd(sys.argv[4])
        view = (0, 40, w, 630)
        bars = count(rows, view, lambda p: yellow(p) or orange(p))
        changed = sum(1 for y in range(FIGURES[1], FIGURES[3]) for x in range(FIGURES[0], FIGURES[2])
                      if rows[y][x][:3] != earlier[y][x][:3])
        sand = sum(1 for y in range(HOURGLASS[1], HOURGLASS[3]) for x in range(HOURGLASS[0], HOURGLASS[2])
                   if rows[y][x][:3] != earlier[y][x][:3])
        if bars < WIDTH:
            failures.append('%d bar pixels over the battle' % bars)
        if len(sys.argv) > 5 and sys.argv[5] == 'men' and changed < 20:
            failures.append('the display\'s figures did not change (%d pixels)' % changed)
        if sand < 4:
            failures.append('the hourglass did not change (%d pixels)' % sand)
        print('%s: %d bar pixels, %d figure and %d hourglass pixels changed; %s' % (
            os.path.basename(sys.argv[1]), bars, changed, sand, display_checks(rows, failures)))
    else:
        left, top, right, bottom = (int(v) for v in sys.argv[3:7])
        selected = len(sys.argv) > 7 and sys.argv[7] == 'selected'
        over = (max(0, left - WIDTH), max(0, top - RISE - 8), min(w, right + WIDTH), min(h, bottom - RISE + 8))
        feet = (max(0, left - 24), max(0, top - 12), min(w, right + 24), min(h, bottom + 14))
        bars = count(rows, over, yellow)
        rings = count(rows, feet, lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60)
        if bars < WIDTH:
            failures.append('%d yellow bar pixels over the soldiers in %d %d %d %d' % (bars, left, top, right, bottom))
        if selected and rings < 40:
            failures.append('%d blue ring pixels, expected the selected soldiers\' rings' % rings)
        print('%s: %d bar, %d ring pixels over the soldiers; %s' % (
            os.path.basename(sys.argv[1]), bars, rings, display_checks(rows, failures)))
    for f in failures:
        print('FAIL ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
