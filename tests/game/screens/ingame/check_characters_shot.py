#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game with a town's characters: "bubble x y" a
citizen's remark bubble (light paper framed in black) above the point where he was clicked,
"text x y w h" a character's panel with its dark text on the room's paper in that rectangle.
Writes the screenshot as a PNG.

  check_characters_shot.py shot.xwd shot.png bubble x y
  check_characters_shot.py shot.xwd shot.png text x y w h"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402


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
    values = [int(v) for v in sys.argv[4:]]
    failures = []

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(max(0, y0), min(h, y1)) for x in range(max(0, x0), min(w, x1)) if test(rows[y][x]))

    if step == 'bubble':
        x, y = values
        # The bubble's paper (255, 244, 220 drawn seven eighths opaque, so a little of the ground
        # shows through) around and above the click: the citizen may have walked a little.
        paper = count(x - 160, y - 140, x + 160, y + 20,
                      lambda p: p[0] > 215 and p[1] > 210 and 170 < p[2] < 240 and p[0] >= p[2] + 10)
        if paper < 300:
            failures.append('%d pixels of the bubble near %d %d' % (paper, x, y))
    elif step == 'text':
        x, y, rw, rh = values
        dark = count(x, y, x + rw, y + rh, lambda p: sum(p[:3]) < 200)
        if dark < 40:
            failures.append('%d dark text pixels in the panel at %d %d %d %d' % (dark, x, y, rw, rh))
    else:
        failures.append('unknown step ' + step)
    for f in failures:
        print('check_characters_shot: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
