#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) while the intro video plays: 1024 x 768, every
sampled pixel of one frame's colour (the video is scaled over the whole window, no menu panel),
and that colour one of the blues of the demo intro. Writes the screenshot as a PNG.

  check_intro_screenshot.py shot.xwd shot.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402


def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('window is %d x %d, not 1024 x 768' % (width, height))
    samples = [rows[y][x] for y in range(8, height, 96) for x in range(8, width, 128)]
    first = samples[0]
    # Frames of one colour each: the samples differ by no more than the decoder's rounding.
    for px in samples:
        if max(abs(a - b) for a, b in zip(px, first)) > 12:
            raise SystemExit('the window is not one video frame: %s and %s' % (first, px))
    r, g, b = first
    if not (b > r and b > g and b >= 0x20 and r <= 0x70):
        raise SystemExit('the frame colour %s is not one of the intro\'s blues' % (first,))
    print('intro screenshot: %d x %d, frame colour %02X%02X%02X' % (width, height, r, g, b))


if __name__ == '__main__':
    main()
