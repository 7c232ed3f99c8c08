#!/usr/bin/env python3
"""Checks the demo's page of text widgets in its framebuffer (binary PPM): colours where the
widgets stand.

  check_text_page.py frame.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    expect, glyphs, failures = page_check.expect, page_check.glyphs, page_check.failures

    page, box, border = (0x10, 0x20, 0x30), (0x20, 0x30, 0x50), (0xd0, 0xb0, 0x60)
    white = (0xff, 0xff, 0xff)
    expect('page', 5, 5, page)
    expect('box background', 25, 25, box)
    expect('box border', 20, 20, border)
    expect('box border right', 379, 40, border)
    # "Left aligned": 12 glyph blocks from x 22 on; none in the right half of the box.
    glyphs('left text', 22, 20, 122, 60, white, 300)
    if glyphs('left box right half', 250, 22, 378, 58, white, 0):
        failures.append('left text reaches the right half')
    # "Right aligned" ends at the right border.
    glyphs('right text', 270, 120, 378, 160, white, 300)
    # Centred text around x 200.
    glyphs('centred text', 160, 70, 240, 110, white, 300)
    # The outline's red around the outlined text.
    glyphs('outline', 150, 220, 250, 260, (0xc0, 0x30, 0x20), 50)
    # The markup box: its border, the yellow title, the green, red and blue words.
    expect('markup border', 421, 21, (0x60, 0xa0, 0xe0))
    glyphs('markup title', 430, 28, 770, 50, (0xff, 0xd0, 0x40), 200)
    glyphs('markup green word', 430, 40, 770, 120, (0x80, 0xff, 0x80), 100)
    glyphs('markup red word', 430, 40, 770, 120, (0xff, 0x80, 0x80), 100)
    glyphs('markup blue word', 430, 40, 770, 120, (0x80, 0xc0, 0xff), 100)
    # The tool tip: grey box with a black border and black text.
    expect('tool tip border', 420, 380, (0, 0, 0))
    expect('tool tip background', 421, 381, (0x80, 0x80, 0x80))
    glyphs('tool tip text', 421, 381, 560, 397, (0, 0, 0), 200)
    page_check.finish('text page: widgets in place')


main()
