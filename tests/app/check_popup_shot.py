#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for a question's popup: with --panel x y w h
the rectangle is mostly the dialog's parchment (light and warm) with dark letters on it; with
--gone x y w h no parchment is left there (the popup was answered and the frame drawn afresh);
with --behind shot.xwd first, the shot of the popup itself: no pixel of its parchment is left
there (the map the game shows behind may have parchment colours of its own); with --goods x y w h
the rectangle holds a goods symbol, a picture of many colours that is not the bare parchment.
Writes the screenshot as a PNG.

  check_popup_shot.py shot.xwd shot.png (--panel x y w h | --gone x y w h | --goods x y w h)..."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def parchment(px):
    r, g, b = px
    return r >= 180 and r >= g >= b and r - b >= 25


def dark(px):
    return max(px) <= 90


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    args = sys.argv[3:]
    before = None
    if args[:1] == ['--behind']:
        before = read_xwd(args[1])[2]
        args = args[2:]
    while args:
        mode, (x, y, w, h), args = args[0], map(int, args[1:5]), args[5:]
        pixels = [px for row in rows[y:y + h] for px in row[x:x + w]]
        paper = sum(1 for px in pixels if parchment(px))
        if before is not None:
            # Only the popup's own parchment counts: a pixel that still shows it as it was.
            was = [px for row in before[y:y + h] for px in row[x:x + w]]
            paper = sum(1 for px, old in zip(pixels, was)
                        if parchment(old) and max(abs(a - b) for a, b in zip(px, old)) <= 8)
        if mode == '--panel':
            letters = sum(1 for px in pixels if dark(px))
            if paper * 100 < len(pixels) * 60:
                raise SystemExit('no popup at %d,%d %dx%d: %d of %d pixels parchment' % (x, y, w, h, paper, len(pixels)))
            if letters < 200:
                raise SystemExit('the popup at %d,%d has no text: %d dark pixels' % (x, y, letters))
            print('popup at %d,%d %dx%d: %d parchment and %d letter pixels' % (x, y, w, h, paper, letters))
        elif mode == '--gone':
            if paper * 100 >= len(pixels):
                raise SystemExit('the popup is still at %d,%d %dx%d: %d parchment pixels' % (x, y, w, h, paper))
            print('no popup at %d,%d %dx%d' % (x, y, w, h))
        elif mode == '--goods':
            colours = len({tuple(c >> 3 for c in px) for px in pixels})
            if colours < 12 or paper * 100 > len(pixels) * 90:
                raise SystemExit('no goods symbol at %d,%d %dx%d: %d colours, %d of %d pixels parchment'
                                 % (x, y, w, h, colours, paper, len(pixels)))
            print('goods symbol at %d,%d %dx%d: %d colours' % (x, y, w, h, colours))
        else:
            raise SystemExit('unknown check %s' % mode)


if __name__ == '__main__':
    main()
