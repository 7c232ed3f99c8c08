#!/usr/bin/env python3
"""Checks the looks of a menu list's rows in a screenshot of the game's window (xwd): the rows
stand one below the other, each h high, the first at y, and each row's texts lie on the backing
of its look. The pattern names each row's look from the first down: S the selected row's, O the
odd rows' (first, third ...), E the even rows'. The backing of a row is the median colour of its
rectangle x, w (the letters are fewer than the backing's pixels); rows of one look must have
alike backings, rows of two looks backings that differ.

  check_row_looks.py shot.xwd x y w h pattern"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

# Two looks differ by more than this in one channel at least; one look's rows by less in each.
APART = 10
ALIKE = 6


def backing(rows, x, y, w, h):
    pixels = [px for row in rows[y + 2:y + h - 2] for px in row[x:x + w]]
    return tuple(sorted(px[c] for px in pixels)[len(pixels) // 2] for c in range(3))


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def main():
    _, _, rows = read_xwd(sys.argv[1])
    x, y, w, h = map(int, sys.argv[2:6])
    pattern = sys.argv[6]
    seen = {}
    for i, look in enumerate(pattern):
        colour = backing(rows, x, y + i * h, w, h)
        print('row %d (%s): backing #%02x%02x%02x' % ((i, look) + colour))
        seen.setdefault(look, []).append((i, colour))
    for look, found in seen.items():
        for i, colour in found[1:]:
            if distance(colour, found[0][1]) > ALIKE:
                raise SystemExit('rows %d and %d of look %s have backings %s and %s' %
                                 (found[0][0], i, look, found[0][1], colour))
    looks = sorted(seen)
    for a in range(len(looks)):
        for b in range(a + 1, len(looks)):
            ca, cb = seen[looks[a]][0][1], seen[looks[b]][0][1]
            if distance(ca, cb) <= APART:
                raise SystemExit('the looks %s and %s have alike backings %s and %s' % (looks[a], looks[b], ca, cb))
    print('row looks %s as they should be' % pattern)


if __name__ == '__main__':
    main()
