#!/usr/bin/env python3
"""Counts the glyph blocks of the monospace font (6 px wide, 2 px apart) in the demo's edit box
(x 100-700, y 280-320) of a framebuffer dump (binary PPM) and compares with the expected count.

  check_edit_page.py frame.ppm count"""
import sys


def main():
    data = open(sys.argv[1], 'rb').read()
    parts = data.split(maxsplit=4)
    width = int(parts[1])
    px = parts[4]
    want = int(sys.argv[2])

    def white(x, y):
        i = (y * width + x) * 3
        return px[i:i + 3] == b'\xff\xff\xff'

    columns = [any(white(x, y) for y in range(280, 320)) for x in range(100, 700)]
    runs, run = [], 0
    for lit in columns + [False]:
        if lit:
            run += 1
        elif run:
            runs.append(run)
            run = 0
    glyphs = sum(1 for r in runs if r >= 4)
    if glyphs != want:
        print('edit box: %d glyph blocks (runs %s), expected %d' % (glyphs, runs, want))
        sys.exit(1)


main()
