#!/usr/bin/env python3
"""Checks that the demo's town shows its citizens and birds moving: in two framebuffers (binary
PPM) taken some frames apart, the pixels of the walkers' clothes and of the birds' bodies (the
colours of the creature sources) are there in both and stand elsewhere in the second.

  check_town_creatures.py first.ppm second.ppm creatures.txt"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def colours(source):
    walkers, birds = set(), set()
    for line in open(source):
        words = line.split()
        if not words or words[0].startswith('#'):
            continue
        code, look = int(words[1]), words[4]
        rgb = tuple(int(words[5][i:i + 2], 16) for i in (0, 2, 4))
        if look == 'person' and 2 <= code <= 9:
            walkers.add(rgb)
        elif look == 'bird':
            birds.add(rgb)
    return walkers, birds


def places(page, wanted):
    return {(x, y) for y in range(page.height) for x in range(page.width) if page.at(x, y) in wanted}


def main():
    first, second = PageCheck(sys.argv[1]), PageCheck(sys.argv[2])
    walkers, birds = colours(sys.argv[3])
    failures = []
    for label, wanted, least in (('walkers', walkers, 12), ('birds', birds, 4)):
        a, b = places(first, wanted), places(second, wanted)
        if len(a) < least or len(b) < least:
            failures.append('%s: %d and %d pixels, expected at least %d in each' % (label, len(a), len(b), least))
        elif len(b - a) < least // 2:
            failures.append('%s: did not move (%d of %d pixels elsewhere)' % (label, len(b - a), len(b)))
        else:
            print('town creatures: %s %d pixels, %d of them moved' % (label, len(b), len(b - a)))
    if failures:
        print('town creatures: ' + '; '.join(failures))
        sys.exit(1)


if __name__ == '__main__':
    main()
