#!/usr/bin/env python3
"""Checks the option switches in a screenshot of the game's window (xwd): every switch that is on
differs plainly from every switch that is off, not by a shade. Each switch is a rectangle of its
face beside its text; the mean colours of an on and an off face must lie at least 60 apart in one
channel.

  check_switches.py shot.xwd --on x y w h [--on ...] --off x y w h [--off ...]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402


def mean(pixels, x, y, w, h):
    area = [px for row in pixels[y:y + h] for px in row[x:x + w]]
    if not area:
        raise SystemExit('the rectangle %d %d %d %d lies outside the picture' % (x, y, w, h))
    return [sum(p[c] for p in area) / len(area) for c in range(3)]


def main():
    _, _, pixels = read_xwd(sys.argv[1])
    faces = {'--on': [], '--off': []}
    args = sys.argv[2:]
    while args:
        kind, box, args = args[0], args[1:5], args[5:]
        if kind not in faces or len(box) != 4:
            raise SystemExit(__doc__)
        faces[kind].append((list(map(int, box)), mean(pixels, *map(int, box))))
    if not faces['--on'] or not faces['--off']:
        raise SystemExit('give at least one switch that is on and one that is off')
    for on_box, on in faces['--on']:
        for off_box, off in faces['--off']:
            apart = max(abs(a - b) for a, b in zip(on, off))
            if apart < 60:
                raise SystemExit('the switch on at %s (%s) and the one off at %s (%s) are only %.0f apart' %
                                 (on_box, [round(c) for c in on], off_box, [round(c) for c in off], apart))
    print('switches on %s, off %s' % ([[round(c) for c in m] for _, m in faces['--on']],
                                       [[round(c) for c in m] for _, m in faces['--off']]))


if __name__ == '__main__':
    main()
