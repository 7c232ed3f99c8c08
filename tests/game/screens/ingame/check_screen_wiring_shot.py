#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game: with "harbour X Y W H" the control interface
stands at the foot of the window and its first ship entry (the rectangle given) shows a ship's
symbol and its bars in several colours; with "menu" the in-game menu covers the window, its board lit and
coloured over the place of the control interface; with "town X Y W H" the sea map fills the
window and the town marker's seal (the rectangle given) shows its picture in many colours; with "icon X Y W H" the
sea map fills the window and the town marker's event icon (the rectangle given) shows its picture; with "map" the
sea map fills the window. Writes the screenshot as a PNG.

  check_screen_wiring_shot.py shot.xwd shot.png harbour X Y W H
  check_screen_wiring_shot.py shot.xwd shot.png menu
  check_screen_wiring_shot.py shot.xwd shot.png town X Y W H
  check_screen_wiring_shot.py shot.xwd shot.png icon X Y W H
  check_screen_wiring_shot.py shot.xwd shot.png map"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# The control interface's place on the 1024 x 768 display.
PANEL = (0, 640, 700, 128)


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    box = [int(v) for v in sys.argv[4:8]]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def colours(x0, y0, x1, y1, step_=2):
        return len({tuple(c >> 3 for c in rows[y][x][:3])
                    for y in range(max(0, y0), min(h, y1), step_) for x in range(max(0, x0), min(w, x1), step_)})

    def lit(x0, y0, x1, y1):
        return sum(1 for y in range(max(0, y0), min(h, y1), 2) for x in range(max(0, x0), min(w, x1), 2)
                   if max(rows[y][x][:3]) > 40)

    def area(x0, y0, x1, y1):
        return ((min(w, x1) - max(0, x0) + 1) // 2) * ((min(h, y1) - max(0, y0) + 1) // 2)

    x, y, pw, ph = PANEL
    if step == 'harbour':
        if lit(x, y, x + pw, y + ph) < area(x, y, x + pw, y + ph) * 6 // 10:
            failures.append('the control interface is not lit at the foot of the window')
        bx, by, bw, bh = box
        if bw <= 0 or bh <= 0:
            failures.append('no first ship entry in the harbour')
        elif colours(bx, by, bx + bw, by + bh, 1) < 10:
            failures.append('%d colours in the first ship entry, expected a ship\'s picture'
                            % colours(bx, by, bx + bw, by + bh, 1))
    elif step == 'menu':
        if lit(0, 0, 1024, 768) < area(0, 0, 1024, 768) * 5 // 10:
            failures.append('the window is dark, expected the in-game menu')
        if colours(0, 0, 1024, 768, 4) < 40:
            failures.append('few colours, expected the in-game menu')
    elif step in ('town', 'map'):
        if lit(0, 26, 1024, 620) < area(0, 26, 1024, 620) * 8 // 10:
            failures.append('the sea map does not fill the window')
        if step == 'town':
            bx, by, bw, bh = box
            inside = colours(bx, by, bx + bw, by + bh, 1)
            if inside < 16:
                failures.append('%d colours in the new town\'s seal, expected its picture' % inside)
    elif step == 'icon':
        if lit(0, 26, 1024, 620) < area(0, 26, 1024, 620) * 7 // 10:
            failures.append('the sea map does not fill the window')
        bx, by, bw, bh = box
        if bw <= 0 or bh <= 0 or colours(bx, by, bx + bw, by + bh, 1) < 6:
            failures.append('%d colours in the event icon, expected its picture' % colours(bx, by, bx + bw, by + bh, 1))
    else:
        failures.append('unknown step %s' % step)
    if failures:
        print('screen shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('screen shot %s (%s) is as expected' % (sys.argv[1], step))


main()
