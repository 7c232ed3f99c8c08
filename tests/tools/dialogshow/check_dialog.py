#!/usr/bin/env python3
"""Checks the dialog's framebuffer (binary PPM) against the parts' rectangles the program logged:
the dialog shows its parchment (framed by a darker edge), its caption, body and button labels
hold ink (dark glyph pixels), each button shows its picture (a tan face in a dark brown frame),
and the backdrop around the dialog stays plain.

  check_dialog.py frame.ppm dialog.log"""
import sys

PANEL = (0xE8, 0xDC, 0xBE)
BACKDROP = (0x1E, 0x3C, 0x5A)
# The frame of the buttons' pictures.
EDGE = (0x5C, 0x3A, 0x1A)


def read_ppm(path):
    data = open(path, 'rb').read()
    parts = data.split(b'\n', 3)
    width, height = map(int, parts[1].split())
    pixels = parts[3]
    return width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def main():
    width, height, at = read_ppm(sys.argv[1])
    parts = {}
    for line in open(sys.argv[2]):
        if line.startswith('dialogshow: part '):
            name, x, y, w, h = line.split()[2:7]
            parts[name] = tuple(map(int, (x, y, w, h)))
    failures = []
    for name in ('Dialog', 'Caption', 'Body', 'Button0', 'Button1'):
        if name not in parts:
            failures.append('no rectangle for ' + name)
    if failures:
        raise SystemExit('\n'.join(failures))

    def count(rect, test):
        x, y, w, h = rect
        return sum(1 for j in range(max(y, 0), min(y + h, height)) for i in range(max(x, 0), min(x + w, width))
                   if test(at(i, j)))

    ink = lambda p: sum(p) < 3 * 110
    dx, dy, dw, dh = parts['Dialog']
    for point in ((dx + 12, dy + dh // 2), (dx + dw - 13, dy + dh // 2), (dx + dw // 2, dy + dh - 13)):
        if at(*point) != PANEL:
            failures.append('the dialog shows no parchment at %s: %s' % (point, at(*point)))
    if sum(at(dx, dy + dh // 2)) >= sum(PANEL) - 60:
        failures.append('the parchment has no darker edge: %s' % (at(dx, dy + dh // 2),))
    near = lambda p, q: all(abs(a - b) <= 40 for a, b in zip(p, q))
    frame = lambda p: near(p, EDGE)
    tan = lambda p: p[0] > p[1] > p[2] and p[0] - p[2] > 50 and not near(p, PANEL)
    for name in ('Button0', 'Button1'):
        x, y, w, h = parts[name]
        edges, faces = count(parts[name], frame), count(parts[name], tan)
        if edges < 2 * (w + h) or faces < w * h // 2:
            failures.append('%s shows no button picture: %d frame and %d face pixels' % (name, edges, faces))
    for name in ('Caption', 'Body', 'Button0', 'Button1'):
        n = count(parts[name], ink)
        if n < 40:
            failures.append('%s %s shows %d ink pixels' % (name, parts[name], n))
        else:
            print('%s: %d ink pixels' % (name, n))
    # Outside the dialog the backdrop is plain.
    for point in ((5, 5), (width - 5, height - 5), (dx - 10, dy + dh // 2), (dx + dw + 10, dy + dh // 2)):
        if at(*point) != BACKDROP:
            failures.append('the backdrop at %s is %s' % (point, at(*point)))
    if failures:
        raise SystemExit('\n'.join(failures))
    print('dialog: caption, body and both buttons show text on the parchment, the buttons their pictures')


main()
