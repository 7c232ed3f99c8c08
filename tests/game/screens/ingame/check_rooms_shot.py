#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game with the town menu's windows: "map" the sea map
(water below the top bar), "menu" the in-game menu's board over a darkened picture, "room" the
room's framed tab window at its layout place (paper with its tab buttons on the left), "noroom"
no such window there, "page" the room with a character's page whose answer button stands in the
given rectangle (a framed button on the paper: dark frame pixels and its lighter face), "marker"
the town view's offer marker in the given rectangle (a rolled letter: its paper and its red seal),
"nomarker" the marker gone from the rectangle where the shot given showed it (its paper and seal
gone from there). Writes the screenshot as a PNG.

  check_rooms_shot.py shot.xwd shot.png map|menu|room|noroom
  check_rooms_shot.py shot.xwd shot.png page|marker x y w h
  check_rooms_shot.py shot.xwd shot.png nomarker x y w h shown.xwd"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

ROOM = (112, 100, 800, 520)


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

    def count(x0, y0, x1, y1, test, pixels=rows):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1))
                   if test(pixels[y][x]))

    def letter(pixels, box):
        """The marker's paper (about EEDDB0) and seal (about B02020) pixels in the box."""
        bx, by, bw, bh = box
        sheet = count(bx, by, bx + bw, by + bh, lambda p: abs(p[0] - 0xEE) + abs(p[1] - 0xDD) + abs(p[2] - 0xB0) < 60,
                      pixels)
        seal = count(bx, by, bx + bw, by + bh, lambda p: p[0] > 130 and p[1] < 80 and p[2] < 80, pixels)
        return sheet, seal

    def paper(p):
        # Light, warm: red and green above blue.
        return p[0] > 150 and p[1] > 120 and p[0] >= p[2] + 20
    x, y, rw, rh = ROOM
    area = rw * rh
    if step == 'map':
        water = count(0, 26, 1024, 768, lambda p: p[2] > p[0] + 40 and p[2] > 100)
        if water < 100000:
            failures.append('%d water pixels, expected the sea map' % water)
    elif step == 'menu':
        lit = count(0, 0, 1024, 768, lambda p: sum(p[:3]) > 120)
        if lit < 50000:
            failures.append('%d lit pixels, expected the menu board' % lit)
    elif step == 'room':
        sheet = count(x, y, x + rw, y + rh, paper)
        if sheet * 2 < area:
            failures.append('%d of %d pixels of paper where the room stands' % (sheet, area))
        # The tab buttons stand on the left edge of the window: not all paper there.
        edge = count(x, y, x + 48, y + 200, lambda p: not paper(p))
        if edge < 200:
            failures.append('%d pixels of tab buttons on the window\'s left edge' % edge)
    elif step == 'page':
        sheet = count(x, y, x + rw, y + rh, paper)
        if sheet * 2 < area:
            failures.append('%d of %d pixels of paper where the room stands' % (sheet, area))
        bx, by, bw, bh = map(int, sys.argv[4:8])
        if bw < 20 or bh < 10 or not (x <= bx and bx + bw <= x + rw and y <= by and by + bh <= y + rh):
            failures.append('the answer button at %d %d %d %d is not inside the room' % (bx, by, bw, bh))
        else:
            frame = count(bx, by, bx + bw, by + bh, lambda p: sum(p[:3]) < 240)
            face = count(bx, by, bx + bw, by + bh, lambda p: p[0] > 150 and p[0] >= p[2] + 30)
            if frame < bw or face * 3 < bw * bh:
                failures.append('%d frame and %d face pixels, expected a button at %d %d %d %d' %
                                (frame, face, bx, by, bw, bh))
    elif step == 'marker':
        box = tuple(map(int, sys.argv[4:8]))
        sheet, seal = letter(rows, box)
        if sheet < 60 or seal < 6:
            failures.append('%d paper and %d seal pixels at %d %d %d %d, expected the offer marker' %
                            ((sheet, seal) + box))
    elif step == 'nomarker':
        box = tuple(map(int, sys.argv[4:8]))
        sheet, seal = letter(rows, box)
        shown = letter(read_xwd(sys.argv[8])[2], box)
        # The box may hold some of the town's own paper-coloured pixels (the flag tower's wall):
        # the marker's going shows as its paper gone (at least 30 of the 60 or more it has) and
        # its seal gone.
        if shown[0] - sheet < 30 or seal * 2 > shown[1]:
            failures.append('%d paper and %d seal pixels at %d %d %d %d where the marker showed %d and %d' %
                            ((sheet, seal) + box + shown))
    elif step == 'noroom':
        sheet = count(x, y, x + rw, y + rh, paper)
        if sheet * 2 >= area:
            failures.append('%d of %d pixels of paper where the room stood' % (sheet, area))
    else:
        failures.append('unknown step %s' % step)
    if failures:
        for f in failures:
            print('rooms shot %s: %s' % (sys.argv[1], f))
        sys.exit(1)
    print('rooms shot %s (%s) is as expected' % (sys.argv[1], step))


main()
