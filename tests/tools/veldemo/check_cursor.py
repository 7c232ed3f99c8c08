#!/usr/bin/env python3
"""Checks the demo data's arrow cursor in a framebuffer (binary PPM) at a mouse position: its tip
on the position (hot spot 0, 0), a black rim down its left side, its white face inside, and the
page's own ground beside the tip where the arrow leaves it; or, when absent, none of it there.

  check_cursor.py frame.ppm x y present|absent"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    x, y, want = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    black, white = (0, 0, 0), (0xff, 0xff, 0xff)
    # The arrow of 16 x 24 pixels with its tip at the mouse: the rim at the tip and down the left
    # edge, the face a little inside, and the right of the top rows outside it.
    rim = [(x, y + 1), (x, y + 8), (x, y + 15)]
    face = [(x + 3, y + 10), (x + 2, y + 14), (x + 5, y + 12)]
    beside = (x + 12, y + 3)
    on_rim = sum(1 for p in rim if near(page_check.at(*p), black, 40))
    on_face = sum(1 for p in face if near(page_check.at(*p), white, 40))
    if want == 'present':
        if on_rim != len(rim) or on_face != len(face):
            page_check.failures.append('no arrow at (%d, %d): rim %s, face %s' %
                                       (x, y, [page_check.at(*p) for p in rim], [page_check.at(*p) for p in face]))
        ground = page_check.at(*beside)
        if near(ground, black, 20) or near(ground, white, 20):
            page_check.failures.append('the arrow is no arrow: (%d, %d) beside its tip is %s' % (beside + (ground,)))
    elif on_face == len(face) and on_rim == len(rim):
        page_check.failures.append('an arrow at (%d, %d) where none should be' % (x, y))
    page_check.finish('cursor %s at (%d, %d)' % (want, x, y))


if __name__ == '__main__':
    main()
