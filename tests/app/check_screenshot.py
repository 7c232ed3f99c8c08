#!/usr/bin/env python3
"""Checks a screenshot of the game's window (xwd) for the start menu's first frame: the window is
1024 x 768, not of one colour, and the harbour scene fills it: sky at the top left, the sea at
the bottom right, both blue and the sky the lighter.
Writes the screenshot as a PNG for people to look at.

  check_screenshot.py shot.xwd shot.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402



def main():
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    if (width, height) != (1024, 768):
        raise SystemExit('window is %d x %d, not 1024 x 768' % (width, height))
    colours = {px for row in rows[::16] for px in row[::16]}
    if len(colours) < 2:
        raise SystemExit('the screenshot is blank: one colour %s' % (colours,))
    sky, sea = rows[5][5], rows[762][1018]
    for name, px in (('sky', sky), ('sea', sea)):
        if not px[2] > px[0]:
            raise SystemExit('the %s is not blue: %s' % (name, px))
    if sum(sky) <= sum(sea):
        raise SystemExit('the sky %s is not lighter than the sea %s' % (sky, sea))
    print('screenshot: %d x %d, %d colours sampled' % (width, height, len(colours)))


if __name__ == '__main__':
    main()
