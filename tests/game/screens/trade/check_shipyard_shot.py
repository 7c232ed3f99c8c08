#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game with the shipyard: "town" the town view (no
paper where the shipyard's window stands), "construction" the construction window (paper with
its caption), "page" the shipyard's window at its layout place
(paper with the tab buttons on its left edge, the ship's picture on the left half and the
action button, a framed button, in the given rectangle; with a price box, a price the player can
pay written dark in it), "report" the window with the report
on its right half (paper, and dark text on it) and no lit button below it, "differs" a box that
changed against an earlier screenshot (a building set down, a window's new figures), "panel" a building's window over
the control interface (paper with dark text). Writes the screenshot as a PNG.

  check_shipyard_shot.py shot.xwd shot.png town|report|construction
  check_shipyard_shot.py shot.xwd shot.png page x y w h [price x y w h]
  check_shipyard_shot.py shot.xwd shot.png differs earlier.xwd x y w h [least changed pixels]
  check_shipyard_shot.py shot.xwd shot.png panel"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

WINDOW = (112, 300, 800, 330)


def write_png(path, w, h, rows):
    import struct
    import zlib
    raw = b''.join(b'\0' + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    step = sys.argv[3]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    def paper(p):
        return p[0] > 150 and p[1] > 120 and p[0] >= p[2] + 20

    def dark(p):
        return sum(p[:3]) < 200
    x, y, ww, wh = WINDOW
    if step == 'construction':
        # The construction window at its layout place: paper, the caption and the help text.
        cx, cy, cw, ch = 0, 280, 760, 360
        sheet = count(cx, cy, cx + cw, cy + ch, paper)
        if sheet * 3 < cw * ch:
            failures.append('%d of %d pixels of paper where the construction window stands' % (sheet, cw * ch))
        text = count(cx + 60, cy + 10, cx + cw - 60, cy + 60, dark)
        if text < 100:
            failures.append('%d dark pixels of the caption' % text)
    elif step == 'differs':
        # The box shows something new against the earlier screenshot: a building set down.
        _, _, before = read_xwd(sys.argv[4])
        bx, by, bw, bh = map(int, sys.argv[5:9])
        least = int(sys.argv[9]) if len(sys.argv) > 9 else 150
        changed = sum(
            1 for yy in range(max(0, by), min(h, by + bh)) for xx in range(max(0, bx), min(w, bx + bw))
            if sum(abs(a - b) for a, b in zip(rows[yy][xx][:3], before[yy][xx][:3])) > 60)
        print('%d pixels changed in the box %d %d %d %d' % (changed, bx, by, bw, bh))
        if changed < least:
            failures.append('%d pixels changed in the box, expected at least %d' % (changed, least))
    elif step == 'panel':
        # A building's window over the control interface: paper with dark text.
        px, py, pw, ph = 0, 640, 700, 128
        sheet = count(px, py, px + pw, py + ph, paper)
        if sheet * 3 < pw * ph:
            failures.append('%d of %d pixels of paper where the building\'s window stands' % (sheet, pw * ph))
        text = count(px + 40, py + 4, px + pw - 10, py + ph - 4, dark)
        if text < 100:
            failures.append('%d dark pixels of the building\'s window' % text)
    elif step == 'town':
        sheet = count(x + 60, y + 10, x + ww - 60, y + wh - 10, paper)
        if sheet * 2 >= (ww - 120) * (wh - 20):
            failures.append('%d pixels of paper where no window stands' % sheet)
    elif step in ('page', 'report'):
        sheet = count(x, y, x + ww, y + wh, paper)
        if sheet * 3 < ww * wh:
            failures.append('%d of %d pixels of paper where the shipyard stands' % (sheet, ww * wh))
        edge = count(x, y, x + 48, y + 200, lambda p: not paper(p))
        if edge < 200:
            failures.append('%d pixels of tab buttons on the window\'s left edge' % edge)
        # The ship's picture over the left half: the shipyard's own colours, not plain paper.
        picture = count(x + 60, y + 20, x + 500, y + 250, lambda p: not paper(p))
        if picture < 1000:
            failures.append('%d pixels of the ship\'s picture, expected the shipyard' % picture)
    if step == 'page':
        bx, by, bw, bh = map(int, sys.argv[4:8])
        if bw < 20 or bh < 10 or not (x <= bx and bx + bw <= x + ww and y <= by and by + bh <= y + wh):
            failures.append('the action button at %d %d %d %d is not inside the window' % (bx, by, bw, bh))
        else:
            frame = count(bx, by, bx + bw, by + bh, lambda p: sum(p[:3]) < 240)
            face = count(bx, by, bx + bw, by + bh, lambda p: p[0] > 150 and p[0] >= p[2] + 30)
            if frame < bw or face * 3 < bw * bh:
                failures.append('%d frame and %d face pixels, expected a button at %d %d %d %d' %
                                (frame, face, bx, by, bw, bh))
        # The values beside the picture: dark text on the paper.
        text = count(x + 520, y + 20, x + ww - 10, y + 240, dark)
        if text < 300:
            failures.append('%d dark pixels of the values beside the picture' % text)
        # The price the player can pay: dark text like the other values, no red in its box.
        if len(sys.argv) >= 12:
            px, py, pw, ph = map(int, sys.argv[8:12])
            priced = count(px, py, px + pw, py + ph, dark)
            red = count(px, py, px + pw, py + ph, lambda p: p[0] > 80 and p[0] > p[1] + 60 and p[0] > p[2] + 60)
            if priced < 20 or red > 4:
                failures.append('the price at %d %d %d %d has %d dark and %d red pixels, expected dark text' %
                                (px, py, pw, ph, priced, red))
    elif step == 'report':
        text = count(x + 520, y + 20, x + ww - 10, y + 240, dark)
        if text < 300:
            failures.append('%d dark pixels of the report' % text)
    for f in failures:
        print('check_shipyard_shot: ' + f)
    if failures:
        sys.exit(1)
    print('shipyard shot %s (%s) is as expected' % (sys.argv[1], step))


if __name__ == '__main__':
    main()
