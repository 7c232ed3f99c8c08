#!/usr/bin/env python3
"""Checks the demo's page of text widgets in its framebuffer (binary PPM): colours where the
widgets stand, and their texts drawn in the demo data's TrueType font (glyph pixels with smoothed
edges, not blocks) where each box's alignment puts them.

  check_text_page.py frame.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    expect, text, extent, failures = page_check.expect, page_check.text, page_check.extent, page_check.failures

    page, box, border = (0x10, 0x20, 0x30), (0x20, 0x30, 0x50), (0xd0, 0xb0, 0x60)
    white = (0xff, 0xff, 0xff)
    expect('page', 5, 5, page)
    expect('box background', 25, 25, box)
    expect('box border', 20, 20, border)
    expect('box border right', 379, 40, border)

    # Each text box (x 20-380): its text in glyphs of the font, and where its alignment puts it.
    boxes = {'left': 22, 'centred': 72, 'right': 122, 'justified': 172, 'top right': 272}
    least = {'left': 40, 'centred': 25, 'right': 40, 'justified': 60, 'top right': 20}
    where = {}
    for label, top in boxes.items():
        height = 56 if label == 'top right' else 36
        text(label + ' text', 22, top, 378, top + height, white, box, least[label])
        where[label] = extent(22, top, 378, top + height, white)
    checks = [
        ('left text starts at the left edge', lambda e: e[0] <= 30 and e[2] < 250),
        ('centred text around the middle (x 200)', lambda e: abs((e[0] + e[2]) / 2 - 200) <= 6 and e[0] > 60),
        ('right text ends at the right edge', lambda e: e[2] >= 370 and e[0] > 200),
        ('justified words spread from edge to edge', lambda e: e[0] <= 30 and e[2] >= 370),
        ('top right text at the top right', lambda e: e[2] >= 370 and e[0] > 200 and e[3] < 290),
    ]
    for (label, fits), e in zip(checks, where.values()):
        if e is None or not fits(e):
            failures.append('%s: the text spans %s' % (label, e))
    # The outline: the red around the outlined white text.
    text('outline', 22, 222, 378, 258, (0xc0, 0x30, 0x20), box, 100)
    # The markup box: its border, the yellow title, the green, red and blue words.
    grey = (0x2a, 0x2a, 0x2a)
    expect('markup border', 421, 21, (0x60, 0xa0, 0xe0))
    text('markup title', 430, 26, 770, 46, (0xff, 0xd0, 0x40), grey, 40)
    for label, colour in (('green', (0x80, 0xff, 0x80)), ('red', (0xff, 0x80, 0x80)), ('blue', (0x80, 0xc0, 0xff))):
        text('markup %s word' % label, 430, 44, 770, 80, colour, grey, 10)
    # The tool tip: grey box with a black border and black text.
    expect('tool tip border', 420, 380, (0, 0, 0))
    expect('tool tip background', 421, 381, (0x80, 0x80, 0x80))
    text('tool tip text', 421, 381, 560, 397, (0, 0, 0), (0x80, 0x80, 0x80), 80)
    page_check.finish('text page: widgets in place, texts in the TrueType font')


main()
