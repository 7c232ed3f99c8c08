#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game's automatic trade screens and writes it as a PNG.
Steps: "tab" the control interface's automatic trade page with its buttons (the captain has the
experience); "map" the route map: the political map with the route's panel in its lower left
corner; "route X1 Y1 X2 Y2" the dashed white line drawn from the first stop to the second;
"console" the route console with two stop buttons and its hint below them; "three" the console with
three stop buttons; "dragging" a stop dragged to the top of the console, the drag line above the
first stop; "moved" three stops, the home stop (its repair mark) second; "removed" the two stops
left, the home stop first; "running" the route's
switch pressed (darker than the repair switch beside it) and the route drawn in yellow on the
interface bar's small chart between the stops X1 Y1 and X2 Y2; "saved" the route files window
listing the route saved; "refused KX KY" the message box refusing a damaged route file, its OK
button at KX KY; "goods GX GY" a stop's goods window at GX GY with one good alone traded
automatically (the first cell of the top palette drawn, the rest of that row paper) and the other
goods in the palette below it; "captain" the captain's page beside the console with its caption
and the twenty goods of the route; "manual MX MY" the own orders' panel with a line at MX MY: the
good's picture, the amount and the price typed.

  check_autotrade_shot.py shot.xwd shot.png STEP [X1 Y1 X2 Y2]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def near(p, q, d=30):
    return all(abs(a - b) <= d for a, b in zip(p, q))


BUTTON = (200, 174, 125)
PAPER = (232, 220, 190)
MAP_WATER = (58, 110, 154)


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    def mean(x0, y0, x1, y1):
        px = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
        return sum(sum(p) for p in px) / (3 * len(px))

    if step == 'tab':
        n = count(300, 644, 696, 764, lambda p: near(p, BUTTON, 18))
        print('tab: %d button pixels on the page' % n)
        if n < 8000:
            failures.append('%d button pixels on the page, expected its buttons' % n)
    elif step == 'map':
        water = count(216, 48, 1016, 640, lambda p: near(p, MAP_WATER, 20))
        paper = count(224, 510, 624, 640, lambda p: near(p, PAPER, 16))
        print('map: water %d, paper %d' % (water, paper))
        if water < 100000:
            failures.append('%d water pixels in the map, expected the political map' % water)
        if paper < 20000:
            failures.append('%d paper pixels, expected the route map\'s panel over it' % paper)
    elif step == 'route':
        x1, y1, x2, y2 = (int(v) for v in sys.argv[4:8])
        samples = 40
        hits = 0
        for i in range(4, samples - 3):
            x = x1 + (x2 - x1) * i // samples
            y = y1 + (y2 - y1) * i // samples
            if count(x - 2, y - 2, x + 3, y + 3, lambda p: min(p) > 215 and not near(p, PAPER, 12)):
                hits += 1
        print('route: %d of %d points of the line white' % (hits, samples - 7))
        if hits < (samples - 7) * 3 // 10:
            failures.append('%d of %d points white, expected the dashed route line' % (hits, samples - 7))
    elif step == 'console':
        buttons = count(24, 86, 200, 150, lambda p: near(p, BUTTON, 18))
        dark = count(16, 150, 200, 240, lambda p: max(p) < 90)
        print('console: %d button pixels in the stops, %d dark hint pixels' % (buttons, dark))
        if buttons < 2 * 160 * 26 // 2:
            failures.append('%d button pixels, expected two stop buttons' % buttons)
        if dark < 150:
            failures.append('%d dark pixels below the stops, expected the hint' % dark)
    elif step == 'three':
        buttons = count(24, 86, 200, 182, lambda p: near(p, BUTTON, 18))
        print('three: %d button pixels in the stops' % buttons)
        if buttons < 3 * 160 * 26 // 2:
            failures.append('%d button pixels, expected three stop buttons' % buttons)
    elif step in ('moved', 'removed'):
        # The first stop's repair mark (a dark cross at the button's right) tells the home stop.
        marks = [count(164, y + 3, 186, y + 26, lambda p: max(p) < 90) for y in (90, 120)]
        buttons = count(24, 86, 200, 182, lambda p: near(p, BUTTON, 18))
        print('%s: repair mark %d and %d dark pixels on the first two stops, %d button pixels' %
              ((step,) + tuple(marks) + (buttons,)))
        at = 1 if step == 'moved' else 0
        if marks[at] < 20 or marks[1 - at] > 5:
            failures.append('the repair mark is not on stop %d alone' % (at + 1))
        if step == 'moved' and buttons < 3 * 160 * 26 // 2:
            failures.append('%d button pixels, expected three stop buttons' % buttons)
        if step == 'removed' and (buttons < 2 * 160 * 26 // 2 or buttons > 5600):
            failures.append('%d button pixels, expected two stop buttons' % buttons)
    elif step == 'dragging':
        # The drag line above the first stop, which makes room for it below.
        line = count(24, 85, 200, 90, lambda p: not near(p, PAPER, 24))
        print('dragging: %d drawn pixels of the drag line' % line)
        if line < 250:
            failures.append('%d drawn pixels above the first stop, expected the drag line' % line)
    elif step == 'running':
        on, off = mean(312, 730, 334, 752), mean(508, 730, 530, 752)
        x1, y1, x2, y2 = (int(v) for v in sys.argv[4:8])
        yellow = count(min(x1, x2) - 3, min(y1, y2) - 3, max(x1, x2) + 4, max(y1, y2) + 4,
                       lambda p: p[0] > 200 and p[1] > 200 and p[2] < 80)
        print('running: switch %.0f, repair switch %.0f, %d yellow pixels on the chart' % (on, off, yellow))
        if on >= off - 10:
            failures.append('the route switch (%.0f) is not darker than the repair switch (%.0f)' % (on, off))
        if yellow < 5:
            failures.append('%d yellow pixels on the small chart, expected the route' % yellow)
    elif step == 'saved':
        dark = count(350, 262, 700, 300, lambda p: max(p) < 90)
        print('saved: %d dark pixels in the first row of the list' % dark)
        if dark < 60:
            failures.append('%d dark pixels, expected the saved route\'s row' % dark)
    elif step == 'refused':
        kx, ky = int(sys.argv[4]), int(sys.argv[5])
        button = count(kx - 40, ky - 10, kx + 40, ky + 10, lambda p: near(p, BUTTON, 18))
        dark = count(kx - 180, ky - 100, kx + 180, ky - 20, lambda p: max(p) < 90)
        print('refused: %d button pixels at OK, %d dark pixels of the message above it' % (button, dark))
        if button < 300:
            failures.append('%d button pixels, expected the message box\'s OK button' % button)
        if dark < 150:
            failures.append('%d dark pixels, expected the message' % dark)
    elif step == 'goods':
        gx, gy = int(sys.argv[4]), int(sys.argv[5])
        paper = count(gx, gy, gx + 380, gy + 250, lambda p: near(p, PAPER, 16))
        first = count(gx + 34, gy + 32, gx + 64, gy + 56, lambda p: not near(p, PAPER, 30))
        rest = max(count(gx + 35 + 31 * i, gy + 32, gx + 63 + 31 * i, gy + 56, lambda p: not near(p, PAPER, 30))
                   for i in range(1, 10))
        below = count(gx + 34, gy + 142, gx + 344, gy + 191, lambda p: not near(p, PAPER, 30))
        print('goods: paper %d, first cell %d, at most %d in another cell of the row, palette below %d drawn pixels' %
              (paper, first, rest, below))
        if paper < 30000:
            failures.append('%d paper pixels, expected the goods window' % paper)
        if first < 200:
            failures.append('%d drawn pixels in the first cell, expected the good traded' % first)
        if rest > 150:
            failures.append('%d drawn pixels in a cell beside it, expected no other good traded' % rest)
        if below < 19 * 200:
            failures.append('%d drawn pixels below, expected the nineteen goods not traded' % below)
    elif step == 'captain':
        paper = count(216, 48, 596, 218, lambda p: near(p, PAPER, 16))
        goods = count(250, 82, 564, 134, lambda p: not near(p, PAPER, 30))
        dark = count(246, 54, 564, 74, lambda p: max(p) < 90)
        print('captain: paper %d, %d drawn pixels of the goods, %d dark caption pixels' % (paper, goods, dark))
        if paper < 25000:
            failures.append('%d paper pixels, expected the captain\'s page' % paper)
        if goods < 20 * 200:
            failures.append('%d drawn pixels, expected the twenty goods of the route' % goods)
        if dark < 60:
            failures.append('%d dark pixels, expected the page\'s caption' % dark)
    elif step == 'manual':
        mx, my = int(sys.argv[4]), int(sys.argv[5])
        paper = count(mx - 8, my - 72, mx + 352, my + 128, lambda p: near(p, PAPER, 16))
        good = count(mx, my + 1, mx + 30, my + 25, lambda p: not near(p, PAPER, 30))
        amount = count(mx + 38, my + 3, mx + 108, my + 23, lambda p: max(p) < 90)
        price = count(mx + 166, my + 3, mx + 236, my + 23, lambda p: max(p) < 90)
        print('manual: paper %d, good %d drawn pixels, amount %d and price %d dark pixels' %
              (paper, good, amount, price))
        if paper < 25000:
            failures.append('%d paper pixels, expected the own orders\' panel' % paper)
        if good < 200:
            failures.append('%d drawn pixels, expected the good\'s picture at the line\'s start' % good)
        if amount < 20:
            failures.append('%d dark pixels, expected the amount typed' % amount)
        if price < 20:
            failures.append('%d dark pixels, expected the price typed' % price)
    else:
        failures.append('unknown step ' + step)
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    main()
