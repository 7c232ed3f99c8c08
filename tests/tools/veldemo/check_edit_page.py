#!/usr/bin/env python3
"""Counts the characters in the demo's edit box (x 100-700, y 280-320) of a framebuffer dump
(binary PPM) and compares with the expected count. The box draws in the demo data's
fixed-metric font: every character takes a cell of 8 pixels from x 100 on, so n characters put
ink into each of the first n cells and none after them; the ink is a TrueType glyph's (smoothed
edges), not a block.

  check_edit_page.py frame.ppm count"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402

LEFT, TOP, RIGHT, BOTTOM, CELL = 100, 280, 700, 320, 8


def main():
    page_check = PageCheck(sys.argv[1])
    want = int(sys.argv[2])

    def inked(x):
        return any(sum(page_check.at(x, y)) >= 300 for y in range(TOP, BOTTOM))

    cells = [any(inked(x) for x in range(LEFT + CELL * k, LEFT + CELL * (k + 1)))
             for k in range((RIGHT - LEFT) // CELL)]
    shown = ''.join('#' if c else '.' for c in cells).rstrip('.')
    if shown != '#' * want:
        print('edit box: character cells %r, expected %d characters' % (shown, want))
        sys.exit(1)
    page_check.text('the typed text', LEFT, TOP, LEFT + CELL * want, BOTTOM, (0xff, 0xff, 0xff),
                    (0x10, 0x20, 0x30), 2 * want)
    page_check.finish('edit box: %d characters' % want)


main()
