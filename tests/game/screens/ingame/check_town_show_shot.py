#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game in a town view, by step, and writes it as a PNG:
  square X Y          the paved square's sand-coloured tiles around the display point of a tile
  work L T W H        in the rectangle: the palace's gold banner, the pub's two mugs and the
                      market's people in their red, blue and green coats
  landmark X Y        the landmark's white tower above its cell's display point
  ship L T W H C      in the box of the harbour ship's 3D model (condition C out of 100): its
                      wooden hull, the player's blue flag, and water under it; over the box its
                      condition bar, 100 pixels centred 12 above it, light blue to C, dark after
  street X0 Y0 X1 Y1  the street's colour along a street from one display point to another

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
        # Flat stone tiles, lighter than the grass: sand-coloured, red over green over blue.
        stone = count(x - 60, y - 40, x + 60, y + 20,
                      lambda p: p[0] > 150 and p[0] >= p[1] >= p[2] and 20 < p[0] - p[2] < 110)
        print('square: %d stone pixels' % stone)
        if stone < 120 * 60 // 4:
            failures.append('%d stone pixels around the square tile at %d %d' % (stone, x, y))
    elif step == 'work':
        x, y, bw, bh = n
        banner = count(x, y, x + bw, y + bh, lambda p: near(p, (0xE0, 0xB0, 0x20)))
        mugs = count(x, y, x + bw, y + bh, lambda p: near(p, (0xF0, 0xC0, 0x40), 6))
        coats = [count(x, y, x + bw, y + bh, lambda p, c=c: near(p, c, 6)) for c in
                 ((0xC0, 0x30, 0x30), (0x30, 0x70, 0xC0), (0x30, 0xA0, 0x40))]
        print('work: banner %d, mugs %d, coats %s' % (banner, mugs, coats))
        if banner < 60:
            failures.append('%d pixels of the palace\'s banner' % banner)
        if mugs < 60:
            failures.append('%d pixels of the pub\'s mugs' % mugs)
        if min(coats) < 20:
            failures.append('the market\'s people show %s pixels of their coats' % coats)
    elif step == 'landmark':
        x, y = n
        white = count(x - 40, y - 200, x + 40, y + 10, lambda p: min(p[:3]) > 170 and max(p[:3]) - min(p[:3]) < 40)
        print('landmark: %d white pixels' % white)
        if white < 600:
            failures.append('%d white pixels of the landmark above %d %d' % (white, x, y))
    elif step == 'ship':
        # The 3D ship model on the water: its wooden hull, and over it the player's blue flag.
        x, y, sw, sh, condition = n
        hull = count(x, y, x + sw, y + sh, lambda p: p[0] - p[2] > 40 and p[0] > 80)
        flag = count(x, y, x + sw, y + sh, lambda p: p[2] - p[1] > 60 and p[1] < 110)
        water = count(x, y + sh, x + sw, min(y + sh + 20, 640), lambda p: p[2] > p[0] + 40)
        print('ship: hull %d pixels, flag %d pixels, water under it %d pixels, condition %d' %
              (hull, flag, water, condition))
        if hull < sw * sh // 4:
            failures.append('%d pixels of the ship\'s hull in its box' % hull)
        if flag < 10:
            failures.append('%d pixels of the player\'s blue flag over the ship' % flag)
        if water < sw * 5:
            failures.append('%d pixels of water under the ship' % water)
        # The condition bar: a 4-pixel track in its black frame, filled light blue to the share.
        bx, by = x + sw // 2 - 50, y - 12
        share = count(bx, by, bx + condition, by + 4, lambda p: near(p, (0x64, 0x8C, 0xFF), 12))
        track = count(bx + condition, by, bx + 100, by + 4, lambda p: near(p, (0x28, 0x3C, 0x78), 12))
        frame = count(bx - 1, by - 1, bx + 101, by, lambda p: max(p[:3]) < 20)
        print('condition bar at %d %d: share %d, track %d, frame %d pixels' % (bx, by, share, track, frame))
        if share < condition * 4 * 9 // 10:
            failures.append('%d pixels of the condition bar\'s share (condition %d)' % (share, condition))
        if track < (100 - condition) * 4 * 9 // 10:
            failures.append('%d pixels of the condition bar\'s track (condition %d)' % (track, condition))
        if frame < 90:
            failures.append('%d pixels of the condition bar\'s black frame' % frame)
    elif step == 'street':
        # Along the street from one end to the other (the parts inside the window), the ground
        # shows the street's sandy colour over the grass, not black.
        x0, y0, x1, y1 = n
        points = [(x0 + (x1 - x0) * i // 20, y0 + (y1 - y0) * i // 20) for i in range(21)]
        points = [(x, y) for x, y in points if 0 <= x < w and 40 <= y < 640]
        street = sum(count(x - 3, y - 3, x + 4, y + 4,
                           lambda p: p[0] > 125 and p[2] > 80 and abs(p[0] - p[1]) < 30 and p[1] - p[2] > 20)
                     for x, y in points)
        black = sum(count(x - 3, y - 3, x + 4, y + 4, lambda p: max(p[:3]) < 30) for x, y in points)
        print('street: %d points, %d street pixels, %d black' % (len(points), street, black))
        if len(points) < 3:
            failures.append('the street is not in the window')
        elif street < len(points) * 49 // 3:
            failures.append('%d pixels of street colour along the street' % street)
        if black > len(points) * 49 // 4:
            failures.append('%d black pixels along the street' % black)
    if failures:
        print('town show shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('town show shot %s (%s) is as expected' % (sys.argv[1], step))


main()
