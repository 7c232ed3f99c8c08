#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for the menu's board: the window is 1024 x 768
and not of one colour; each given row (the y of a sign's middle) shows a wooden sign (planks
with their grain) in the board's column (x 790-970, the board's anchor plus the sign's width) with light letters on it,
and the row after --empty shows no sign; the row after --disabled shows a disabled sign (grey
planks, no brown ones), the row after --enabled one that takes clicks (brown planks, no grey ones). --box x y w h asks for dark letters on the sand panel
of that rectangle (a page's texts, a message box). --sepia x y w h asks for the sepia tone of a
captured still in that rectangle (red over green over blue, warm, in more than one shade). With
--any only the size and the colours are checked. Writes the screenshot as a PNG.

  check_menu_shot.py shot.xwd shot.png [y ...] [--empty y] [--disabled y]... [--enabled y]... [--box x y w h]...
                     [--sepia x y w h]
                     [--any]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

# The planks of a sign's picture: brown, lighter than the harbour's dark hulls; a disabled sign's
# planks are grey.
DISABLED_SIGN = (0x7A, 0x70, 0x66)


def sign(px):
    return 110 <= px[0] <= 200 and px[0] > px[1] > px[2] and px[0] - px[2] >= 40


def disabled_sign(px):
    return all(abs(a - b) <= 20 for a, b in zip(px, DISABLED_SIGN))


LEFT, RIGHT = 790, 970
# Letters: the light or, on a disabled sign, grey ink of the signs, the dark ink of the panels
# (anti-aliased edges aside).
LIGHT_MIN = 0x80
DARK_MAX = 90


def light(px):
    return px[0] >= LIGHT_MIN and px[1] >= LIGHT_MIN - 16


def dark(px):
    return max(px) <= DARK_MAX


def count(rows, x0, y0, x1, y1, test):
    return sum(1 for y in range(max(y0, 0), min(y1, len(rows))) for px in rows[y][max(x0, 0):x1] if test(px))


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('window is %d x %d, not 1024 x 768' % (width, height))
    colours = {px for row in rows[::16] for px in row[::16]}
    if len(colours) < 2:
        raise SystemExit('the screenshot is blank: one colour %s' % (colours,))
    args = sys.argv[3:]
    if '--any' in args:
        print('screenshot: %d colours sampled' % len(colours))
        return
    empty = None
    if '--empty' in args:
        i = args.index('--empty')
        empty = int(args[i + 1])
        args = args[:i] + args[i + 2:]
    disabled = []
    while '--disabled' in args:
        i = args.index('--disabled')
        disabled.append(int(args[i + 1]))
        args = args[:i] + args[i + 2:]
    enabled = []
    while '--enabled' in args:
        i = args.index('--enabled')
        enabled.append(int(args[i + 1]))
        args = args[:i] + args[i + 2:]
    boxes = []
    while '--box' in args:
        i = args.index('--box')
        boxes.append(tuple(map(int, args[i + 1:i + 5])))
        args = args[:i] + args[i + 5:]
    sepia = []
    while '--sepia' in args:
        i = args.index('--sepia')
        sepia.append(tuple(map(int, args[i + 1:i + 5])))
        args = args[:i] + args[i + 5:]
    for x, y, w, h in sepia:
        pixels = [px for row in rows[y:y + h] for px in row[x:x + w]]
        warm = sum(1 for r, g, b in pixels if r >= g >= b and r - b >= 20)
        if warm * 100 < len(pixels) * 98:
            raise SystemExit('no sepia in %d,%d %dx%d: %d of %d pixels warm' % (x, y, w, h, warm, len(pixels)))
        if len(set(pixels)) < 2:
            raise SystemExit('the still in %d,%d %dx%d is of one colour' % (x, y, w, h))
    for y in map(int, args):
        wood = count(rows, LEFT, y, RIGHT, y + 1, lambda px: sign(px) or disabled_sign(px))
        if wood < 20:
            raise SystemExit('no sign at row %d (x %d-%d): %d sign pixels' % (y, LEFT, RIGHT, wood))
        # The sign's picture: planks with their grain, not a plain box (below the letters).
        grain = {px for px in rows[y + 15][LEFT:RIGHT] if sign(px) or disabled_sign(px)}
        if len(grain) < 4:
            raise SystemExit('the sign at row %d is plain: %d shades of wood' % (y, len(grain)))
        letters = count(rows, LEFT, y - 12, RIGHT, y + 12, light)
        if letters < 40:
            raise SystemExit('the sign at row %d has no letters: %d light pixels' % (y, letters))
    for y in disabled:
        grey = count(rows, LEFT, y, RIGHT, y + 1, disabled_sign)
        brown = count(rows, LEFT, y, RIGHT, y + 1, sign)
        if grey < 20 or brown >= 20:
            raise SystemExit('the sign at row %d is not disabled: %d grey and %d brown pixels' % (y, grey, brown))
    for y in enabled:
        grey = count(rows, LEFT, y, RIGHT, y + 1, disabled_sign)
        brown = count(rows, LEFT, y, RIGHT, y + 1, sign)
        if brown < 20 or grey >= 20:
            raise SystemExit('the sign at row %d is not enabled: %d brown and %d grey pixels' % (y, brown, grey))
    if empty is not None and count(rows, LEFT, empty, RIGHT, empty + 1, sign) >= 20:
        raise SystemExit('a sign at row %d where the board ends' % empty)
    for x, y, w, h in boxes:
        letters = count(rows, x, y, x + w, y + h, dark)
        if letters < 60:
            raise SystemExit('no letters in %d,%d %dx%d: %d dark pixels' % (x, y, w, h, letters))
    print('screenshot: %d signs with letters where the board puts them, %d disabled, %d enabled, %d boxes with '
          'letters' % (len(args), len(disabled), len(enabled), len(boxes)))


if __name__ == '__main__':
    main()
