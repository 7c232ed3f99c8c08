#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game in a town view, by step, and writes it as a PNG:
  square X Y       the paved square's light stone tiles around the display point of a tile
  work L T W H     in the rectangle: the palace's gold banner, or the pub's mugs, or the market's
                   people in their red, blue and green coats
  landmark X Y     the landmark's white tower above its cell's display point
  ship L T W H C   over the harbour ship's picture: the player's green flag and the bar of the
                   ship's condition C out of 100
  bar L T W H      a building site's bar in the rectangle; prints its filled length

  check_town_show_shot.py shot.xwd shot.png step numbers..."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def near(p, rgb, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(p[:3], rgb))


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    n = [int(v) for v in sys.argv[4:]]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))
    if step == 'square':
        x, y = n
        # Flat stone tiles, lighter than the ground: sand-coloured, red over green over blue.
        stone = count(x - 60, y - 40, x + 60, y + 20,
                      lambda p: p[0] > 120 and p[0] >= p[1] >= p[2] and 20 < p[0] - p[2] < 110)
        if stone < 120 * 60 // 5:
            failures.append('%d stone pixels around the square tile at %d %d' % (stone, x, y))
    elif step == 'work':
        x, y, bw, bh = n
        banner = count(x, y, x + bw, y + bh, lambda p: near(p, (0xE0, 0xB0, 0x20)))
        mugs = count(x, y, x + bw, y + bh, lambda p: near(p, (0xF0, 0xC0, 0x40)))
        coats = [count(x, y, x + bw, y + bh, lambda p, c=c: near(p, c)) for c in
                 ((0xC0, 0x30, 0x30), (0x30, 0x70, 0xC0), (0x30, 0xA0, 0x40))]
        print('work: banner %d, mugs %d, coats %s' % (banner, mugs, coats))
        if banner < 40 and mugs < 40 and min(coats) < 10:
            failures.append('no work is shown in the rectangle: banner %d, mugs %d, coats %s' % (banner, mugs, coats))
    elif step == 'landmark':
        x, y = n
        white = count(x - 40, y - 200, x + 40, y + 10, lambda p: min(p[:3]) > 170 and max(p[:3]) - min(p[:3]) < 40)
        if white < 400:
            failures.append('%d white pixels of the landmark above %d %d' % (white, x, y))
    elif step == 'ship':
        x, y, sw, sh, condition = n
        flag = count(x, y - 60, x + sw, y + 10, lambda p: near(p, (0x28, 0xA8, 0x48)))
        bar = count(x, y - 70, x + sw, y + 10, lambda p: near(p, (0x30, 0xC0, 0x40)) or near(p, (0xE0, 0xC0, 0x20))
                    or near(p, (0xE0, 0x30, 0x20)))
        print('ship: flag %d pixels, condition bar %d pixels' % (flag, bar))
        if flag < 100:
            failures.append('%d pixels of the player\'s green flag over the ship' % flag)
        if condition > 0 and bar < 10:
            failures.append('%d pixels of the condition bar over the ship' % bar)
    elif step == 'bar':
        x, y, bw, bh = n
        length = 0
        for yy in range(max(0, y), min(h, y + bh)):
            run = sum(1 for xx in range(max(0, x), min(w, x + bw)) if near(rows[yy][xx], (0x28, 0x3C, 0x78), 16))
            length = max(length, run)
        print('bar %d' % length)
    if failures:
        print('town show shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('town show shot %s (%s) is as expected' % (sys.argv[1], step))


main()
