#!/usr/bin/env python3
"""Checks screenshots (xwd) of the political map whose top left corner stands at the given point.
A map shot: the sea of the map picture fills much of it, and around most towns (a list of
"handle nation x y" lines, x y the button's middle on the map) the land shows in the colour of the
town's nation over the land. With --changed: around the town that changed hands, the second shot
shows the new nation's colour where the first showed the old one's. Writes a map shot as a PNG.

  check_politicalmap_shot.py shot.xwd shot.png x y towns.txt
  check_politicalmap_shot.py --changed first.xwd second.xwd x y towns.txt town from to"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

MAP_W, MAP_H = 800, 600
# The nations' colours as they lie over the land (white, purple, red, yellow).
LAND = (200, 180, 130)
NATIONS = [((255, 255, 255), 0x96), ((100, 0, 180), 0xe6), ((255, 50, 0), 0x96), ((235, 210, 0), 0x96)]
SHADES = [tuple(round(c * a / 255 + l * (1 - a / 255)) for c, l in zip(colour, LAND)) for colour, a in NATIONS]


def nation_of(p):
    best, which = 45 ** 2, -1
    for n, s in enumerate(SHADES):
        d = sum((a - b) ** 2 for a, b in zip(p[:3], s))
        if d < best:
            best, which = d, n
    return which


def towns(path):
    out = []
    for line in open(path):
        parts = line.replace(',', ' ').split()
        if len(parts) >= 4:
            out.append((int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3])))
    return out


def ring_counts(rows, w, h, mx, my, x, y):
    counts = [0, 0, 0, 0]
    for dy in range(-26, 27):
        for dx in range(-26, 27):
            if not 12 * 12 <= dx * dx + dy * dy <= 26 * 26:
                continue
            px, py = mx + x + dx, my + y + dy
            if 0 <= px < w and 0 <= py < h:
                n = nation_of(rows[py][px])
                if n >= 0:
                    counts[n] += 1
    return counts


def main():
    if sys.argv[1] == '--changed':
        w, h, first = read_xwd(sys.argv[2])
        _, _, second = read_xwd(sys.argv[3])
        mx, my = int(sys.argv[4]), int(sys.argv[5])
        town, old, new = int(sys.argv[7]), int(sys.argv[8]), int(sys.argv[9])
        place = [t for t in towns(sys.argv[6]) if t[0] == town]
        if not place:
            print('town %d is not on the first map' % town)
            sys.exit(1)
        _, _, x, y = place[0]
        before = ring_counts(first, w, h, mx, my, x, y)
        after = ring_counts(second, w, h, mx, my, x, y)
        if not (after[new] >= 20 and after[new] > before[new] and after[old] < before[old]):
            print('around town %d: nations %s before, %s after; expected nation %d to take over from %d' %
                  (town, before, after, new, old))
            sys.exit(1)
        return
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    mx, my = int(sys.argv[3]), int(sys.argv[4])
    failures = []
    sea = sum(1 for y in range(my, min(h, my + MAP_H)) for x in range(mx, min(w, mx + MAP_W))
              if rows[y][x][2] > rows[y][x][0] + 40)
    if sea < MAP_W * MAP_H // 4:
        failures.append('%d pixels of sea on the map' % sea)
    listed = towns(sys.argv[5])
    coloured = 0
    seen = set()
    for _, nation, x, y in listed:
        counts = ring_counts(rows, w, h, mx, my, x, y)
        if counts[nation] >= 20:
            coloured += 1
            seen.add(nation)
    if len(listed) < 20 or coloured * 4 < len(listed) * 3:
        failures.append('%d of %d towns show their nation\'s colour around them' % (coloured, len(listed)))
    if seen != {0, 1, 2, 3}:
        failures.append('the colours of the nations %s show, expected all four' % sorted(seen))
    if failures:
        print('%s: %s' % (sys.argv[1], '; '.join(failures)))
        sys.exit(1)


if __name__ == '__main__':
    main()
