#!/usr/bin/env python3
"""Checks the demo's town harbour in its framebuffer (binary PPM): a tree's crown drawn as a model
(its dark leaf greens above the tree's cell), open water (blue-green) and the flames of the
burning house (orange and yellow); or, between two pictures, the water and the flames moving.

  check_town_harbour.py still frame.ppm tx ty wx wy fx fy
  check_town_harbour.py moved first.ppm later.ppm wx wy fx fy"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def box(page, x0, y0, x1, y1):
    for y in range(max(0, y0), min(page.height, y1)):
        for x in range(max(0, x0), min(page.width, x1)):
            yield page.at(x, y)


def flame(p):
    return p[0] > 200 and 60 <= p[1] <= 250 and p[2] < 130 and p[0] - p[2] > 120


def still(path, tx, ty, wx, wy, fx, fy):
    page = PageCheck(path)
    leaves = sum(1 for p in box(page, tx - 30, ty - 100, tx + 40, ty + 4)
                 if p[1] > p[0] + 25 and p[1] > p[2] + 25 and p[1] < 0x80 and p[1] > 0x30)
    if leaves < 60:
        page.failures.append('tree at (%d, %d): %d pixels of leaves, expected at least 60' % (tx, ty, leaves))
    water = list(box(page, wx - 20, wy - 10, wx + 20, wy + 10))
    blue = sum(1 for p in water if p[2] > p[0] + 20)
    if blue < len(water) * 3 // 4:
        page.failures.append('water at (%d, %d): %d of %d pixels blue' % (wx, wy, blue, len(water)))
    flames = sum(1 for p in box(page, fx - 40, fy - 40, fx + 40, fy + 50) if flame(p))
    if flames < 20:
        page.failures.append('fire at (%d, %d): %d pixels of flames, expected at least 20' % (fx, fy, flames))
    print('harbour: %d leaf, %d of %d water, %d flame pixels' % (leaves, blue, len(water), flames))
    page.finish('town harbour: still ok')


def moved(first, later, wx, wy, fx, fy):
    a, b = PageCheck(first), PageCheck(later)
    water = sum(1 for p, q in zip(box(a, wx - 40, wy - 20, wx + 40, wy + 20), box(b, wx - 40, wy - 20, wx + 40, wy + 20))
                if p != q)
    fire = sum(1 for p, q in zip(box(a, fx - 40, fy - 40, fx + 40, fy + 50), box(b, fx - 40, fy - 40, fx + 40, fy + 50))
               if p != q)
    print('harbour: %d water and %d fire pixels changed' % (water, fire))
    sys.exit(0 if water >= 20 and fire >= 10 else 1)


def main():
    if sys.argv[1] == 'still':
        still(sys.argv[2], *(int(v) for v in sys.argv[3:9]))
        return
    moved(sys.argv[2], sys.argv[3], *(int(v) for v in sys.argv[4:8]))


if __name__ == '__main__':
    main()
