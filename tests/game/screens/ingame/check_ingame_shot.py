#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game's sea map: water and land of the chart's tiles
below the top bar, the town markers' seals and names, the ship markers' info boxes; with --help
the help sheet at the layout's help place with dark letters on it; --gone x y w h asks that no
help sheet stands there. Writes the screenshot as a PNG.

  check_ingame_shot.py shot.xwd shot.png game.log map
  check_ingame_shot.py shot.xwd shot.png game.log help
  check_ingame_shot.py shot.xwd shot.png game.log nohelp"""
import os
import re
import sys
import zlib
import struct

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

HELP = (162, 130, 700, 520)


def near(p, q, d=30):
    return all(abs(a - b) <= d for a, b in zip(p, q))


def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    log = open(sys.argv[3]).read()
    step = sys.argv[4]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    m = re.findall(r'SeaMap: (\d+) towns and (\d+) convoys in view', log)
    if not m:
        failures.append('the game did not say what its sea map shows')
    towns, convoys = (int(m[-1][0]), int(m[-1][1])) if m else (0, 0)
    if step == 'map':
        water = count(0, 26, 1024, 768, lambda p: p[2] > p[0] + 40 and p[2] > 100)
        land = count(0, 26, 1024, 768, lambda p: p[1] > p[2] + 20 and p[0] > 60)
        if water < 100000:
            failures.append('%d water pixels, expected a sea' % water)
        if land < 2000:
            failures.append('%d land pixels, expected coasts' % land)
        if towns < 1 or convoys + towns < 2:
            failures.append('%d towns and %d convoys in view' % (towns, convoys))
        seal = count(0, 26, 1024, 768, lambda p: near(p, (0xd8, 0xb4, 0x6e), 40))
        if seal < 300 * min(towns, 4):
            failures.append('%d seal pixels for %d towns' % (seal, towns))
        cream = count(0, 26, 1024, 768, lambda p: near(p, (0xff, 0xe6, 0xaf), 20))
        # A town whose seal stands just above the interface bar has its name behind the bar.
        bar = count(0, 640, 1024, 768, lambda p: p[0] > 180 and p[1] > 160 and p[2] > 120) > 1024 * 128 // 3
        named_behind_bar = bar and count(0, 590, 1024, 640, lambda p: near(p, (0xd8, 0xb4, 0x6e), 40)) >= 300
        if cream < 40 and not named_behind_bar:
            failures.append('%d pixels of town names' % cream)
        if convoys:
            paper = count(0, 26, 1024, 768, lambda p: near(p, (0xf2, 0xe6, 0xc8), 25))
            if paper < 100:
                failures.append('%d info-box pixels for %d convoys' % (paper, convoys))
    x, y, bw, bh = HELP
    sheet = count(x, y, x + bw, y + bh, lambda p: p[0] > 150 and p[1] > 120 and p[2] > 70 and p[0] > p[2] + 20)
    dark = count(x, y, x + bw, y + bh, lambda p: max(p) < 70)
    if step == 'help':
        if sheet < bw * bh // 2:
            failures.append('%d sheet pixels at the help place, expected the help' % sheet)
        if dark < 800:
            failures.append('%d dark pixels on the help, expected its letters' % dark)
    elif step == 'nohelp' and sheet >= bw * bh // 2:
        failures.append('the help sheet still stands (%d pixels)' % sheet)
    if failures:
        print('in-game shot %s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)
    print('in-game shot %s (%s) is as expected' % (sys.argv[1], step))


main()
