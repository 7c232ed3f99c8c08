#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game's interface bar: the paper board along the foot of
the window at every step, with the sea map above it; with the new game's convoy selected
("goods") the head's health bar (red) and, beside the head, the goods page with the greyed icons
of the goods the empty convoy does not carry; on the crew page ("crew") the greyed icons are gone
and the page's dark letters stand in their place; with a rectangle after "crew" the captain's
name is written in its box there. Writes the screenshot as a PNG.

  check_bar_shot.py shot.xwd shot.png bar|goods|crew [x y w h]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def near(p, q, d=30):
    return all(abs(a - b) <= d for a, b in zip(p, q))


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    paper = count(0, 640, 1024, 768, lambda p: p[0] > 180 and p[1] > 160 and p[2] > 120 and p[0] >= p[2])
    if paper < 1024 * 128 // 3:
        failures.append('%d paper pixels along the foot, expected the bar' % paper)
    water = count(0, 26, 1024, 630, lambda p: p[2] > p[0] + 40 and p[2] > 100)
    if water < 50000:
        failures.append('%d water pixels above the bar, expected the sea map' % water)
    # The head (x 44-294) and the page (x 300-696) of the control interface.
    red = count(44, 640, 294, 768, lambda p: near(p, (0xb0, 0x20, 0x20), 40))
    page_dark = count(300, 644, 696, 764, lambda p: max(p) < 90)
    page_grey = count(300, 644, 696, 764, lambda p: max(p) - min(p) < 16 and 110 < p[0] < 215)
    if step in ('goods', 'crew') and red < 100:
        failures.append('%d red pixels in the head, expected the health bar' % red)
    if step == 'bar' and red > 100:
        failures.append('%d red pixels before a convoy is selected' % red)
    if step == 'goods' and page_grey < 20 * 250:
        failures.append('%d grey pixels on the page, expected twenty greyed goods' % page_grey)
    if step == 'crew':
        if page_grey >= 20 * 250:
            failures.append('%d grey pixels on the page, the goods are still shown' % page_grey)
        if page_dark < 200:
            failures.append('%d dark pixels on the page, expected the crew page\'s texts' % page_dark)
    if step == 'crew' and len(sys.argv) > 7:
        x, y, rw, rh = (int(v) for v in sys.argv[4:8])
        letters = count(x, y, x + rw, y + rh, lambda p: max(p) < 90)
        print('captain\'s name: %d dark pixels' % letters)
        if letters < 60:
            failures.append('%d dark pixels in the captain\'s box, expected his name' % letters)
    print('%s: paper %d, water %d, red %d, page dark %d, page grey %d' % (step, paper, water, red, page_dark, page_grey))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    main()
