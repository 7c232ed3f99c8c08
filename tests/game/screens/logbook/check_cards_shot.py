#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the pub's card game page whose top left corner stands at the given
point: "stake" the page's paper with the back of a card at the stake entry; "play" the table's
green cloth with the player's hand cards on it (light card paper in the hand row); "end" the won
or the lost picture over the cloth, with the hand put away. Writes the screenshot as a PNG.

  check_cards_shot.py shot.xwd shot.png stake|play|end x y"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

TABLE = (20, 160, 650, 270)
HAND = (75, 308, 500, 112)
CARD_BACK = (309, 170, 72, 104)
PICTURE = (576, 18, 96, 96)


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    px, py = int(sys.argv[4]), int(sys.argv[5])
    failures = []

    def count(rect, test):
        x0, y0, rw, rh = rect
        x0, y0 = x0 + px, y0 + py
        return sum(1 for y in range(max(0, y0), min(h, y0 + rh)) for x in range(max(0, x0), min(w, x0 + rw))
                   if test(rows[y][x]))

    def cloth(p):
        return p[1] > p[0] + 30 and p[1] > p[2] + 10 and p[1] > 60

    def card(p):
        return p[0] > 220 and p[1] > 210 and p[2] > 180

    def paper(p):
        return p[0] > 150 and p[1] > 120 and p[0] >= p[2] + 20
    table_area = TABLE[2] * TABLE[3]
    if step == 'stake':
        sheet = count((0, 0, 690, 490), paper)
        if sheet < 690 * 490 // 3:
            failures.append('%d pixels of paper on the page' % sheet)
        back = count(CARD_BACK, lambda p: p[0] > 90 and p[0] > p[1] + 40 and p[0] > p[2] + 40)
        if back < 1000:
            failures.append('%d red pixels of the card back at the stake entry' % back)
        if count(TABLE, cloth) > table_area // 10:
            failures.append('the table shows at the stake entry')
    elif step == 'play':
        green = count(TABLE, cloth)
        if green < table_area // 3:
            failures.append('%d of %d pixels of green cloth on the table' % (green, table_area))
        light = count(HAND, card)
        if light < 5000:
            failures.append('%d light pixels of hand cards, expected several cards' % light)
    elif step == 'end':
        green = count(TABLE, cloth)
        if green < table_area // 4:
            failures.append('%d of %d pixels of green cloth under the end text' % (green, table_area))
        if count(HAND, card) > 2000:
            failures.append('the hand still shows at the end')
        gold = count(PICTURE, lambda p: p[0] > 200 and p[1] > 150 and p[2] < 140)
        dark = count(PICTURE, lambda p: p[0] < 130 and p[0] > p[2] + 20 and p[1] < 90)
        if gold < 1500 and dark < 1500:
            failures.append('neither the won (%d gold) nor the lost picture (%d dark) shows' % (gold, dark))
    else:
        failures.append('unknown step ' + step)
    if failures:
        print('%s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)


if __name__ == '__main__':
    main()
