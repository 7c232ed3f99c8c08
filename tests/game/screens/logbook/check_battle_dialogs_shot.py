#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game with one of the battle dialogs at the rectangle
the log gave: the dialog's paper covers most of it and its texts (dark ink) stand on it. With
"symbols" the encounter dialog's row symbols stand between its two columns; with "goods" the
battle end dialog's row of goods pictures is drawn; with "box" a message box stands over the
rectangle's middle; with "troops" the troops dialog's row symbols and arrow buttons stand in their
places; with "changed" and an earlier shot the troops dialog's split row differs from that
shot's. Writes the screenshot as a PNG.

  check_battle_dialogs_shot.py shot.xwd shot.png x y w h [symbols|goods|box|troops|changed earlier.xwd]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    x, y, rw, rh = (int(v) for v in sys.argv[3:7])
    extra = sys.argv[7] if len(sys.argv) > 7 else ''
    failures = []

    def count(x0, y0, x1, y1, test):
        return sum(1 for yy in range(max(0, y0), min(h, y1)) for xx in range(max(0, x0), min(w, x1))
                   if test(rows[yy][xx]))

    def paper(p):
        return p[0] > 150 and p[1] > 120 and p[0] >= p[2] + 20

    def ink(p):
        return sum(p[:3]) < 200

    area = rw * rh
    sheet = count(x, y, x + rw, y + rh, paper)
    if sheet * 2 < area:
        failures.append('%d of %d pixels of paper where the dialog stands' % (sheet, area))
    text = count(x, y, x + rw, y + rh, ink)
    if text < 300:
        failures.append('%d dark pixels of text on the dialog, expected its texts' % text)
    if extra == 'symbols':
        column = count(x + 248, y + 114, x + 272, y + 212, lambda p: not paper(p))
        if column < 24 * 80 // 2:
            failures.append('%d pixels of the row symbols, expected four symbols' % column)
    elif extra == 'goods':
        row = count(x, y + 160, x + rw, y + 204, lambda p: not paper(p))
        if row < 400:
            failures.append('%d pixels of goods pictures in their row, expected pictures' % row)
    elif extra == 'box':
        mx, my = x + rw // 2, y + rh // 2
        box = count(mx - 100, my - 40, mx + 100, my + 40, paper)
        if box < 200 * 80 // 2:
            failures.append('%d pixels of paper at the middle, expected the message box' % box)
    elif extra == 'troops':
        symbols = count(x + 30, y + 114, x + 58, y + 194, lambda p: not paper(p))
        if symbols < 28 * 80 // 2:
            failures.append('%d pixels of the town\'s row symbols, expected three symbols' % symbols)
        # The buttons' faces are paper-coloured: their rims and arrows are dark.
        arrows = count(x + 222, y + 266, x + 298, y + 296, lambda p: sum(p[:3]) < 300)
        if arrows < 300:
            failures.append('%d dark pixels of the arrow buttons, expected two buttons' % arrows)
    elif extra == 'changed':
        ew, eh, before = read_xwd(sys.argv[8])
        # The two numbers of the split, beside the arrows (which the mouse may still light).
        changed = sum(1 for yy in range(max(0, y + 270), min(h, eh, y + 296))
                      for x0, x1 in ((x + 90, x + 210), (x + 340, x + 460))
                      for xx in range(max(0, x0), min(w, ew, x1)) if rows[yy][xx][:3] != before[yy][xx][:3])
        if changed < 20:
            failures.append('%d pixels of the split row changed, expected new numbers' % changed)
    print('shot %s: %d paper, %d ink' % (os.path.basename(sys.argv[1]), sheet, text))
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    main()
