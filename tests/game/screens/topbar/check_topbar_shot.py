#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game's top menu bar: the wooden strip along the top of
the window with the light letters of the gold, the date and the speed on it, the buttons' faces
and the clock's dial with its hand, the sea map below it; at the "message" step the paper of the
message panel carries the dark letters of a typed message. Writes the screenshot as a PNG.

  check_topbar_shot.py shot.xwd shot.png bar|message"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    def wood(p):
        return p[0] > p[1] > p[2] and 40 < p[0] < 170 and p[0] - p[2] > 30

    def letters(p):
        return p[0] > 200 and p[1] > 190 and p[2] > 150

    strip = count(0, 0, 1024, 40, wood)
    if strip < 1024 * 40 // 3:
        failures.append('%d wood pixels along the top, expected the bar' % strip)
    gold = count(44, 8, 154, 32, letters)
    date = count(200, 8, 320, 32, letters)
    speed = count(552, 8, 648, 32, letters)
    for name, n in (('gold', gold), ('date', date), ('speed', speed)):
        if n < 20:
            failures.append('%d light pixels in the %s text' % (n, name))
    faces = count(8, 4, 506, 36, lambda p: p[0] > 200 and p[1] > 160 and p[2] < 150)
    if faces < 4 * 200:
        failures.append('%d button face pixels, expected the bar\'s buttons' % faces)
    # The clock's dial on its button (the icon at 171, 11, 20 x 20): light, with its dark hand.
    dial = count(171, 11, 191, 31, lambda p: p[0] > 200 and p[1] > 190 and p[2] > 150)
    hand = count(171, 11, 191, 31, lambda p: max(p) < 90)
    if dial < 80:
        failures.append('%d light pixels of the clock\'s dial' % dial)
    if hand < 6:
        failures.append('%d dark pixels of the clock\'s hand' % hand)
    water = count(0, 40, 1024, 630, lambda p: p[2] > p[0] + 40 and p[2] > 100)
    if water < 50000:
        failures.append('%d water pixels below the bar, expected the sea map' % water)
    ink = count(716, 652, 1004, 756, lambda p: max(p) < 90)
    if step == 'message' and ink < 60:
        failures.append('%d dark pixels in the message panel, expected a typed message' % ink)
    print('%s: wood %d, gold %d, date %d, speed %d, faces %d, dial %d, hand %d, water %d, panel ink %d' %
          (step, strip, gold, date, speed, faces, dial, hand, water, ink))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    main()
