#!/usr/bin/env python3
"""Checks the demo's page of the game's own widgets in its framebuffer (binary PPM): the nine
pieces of the stretched frame, the four waving flags, the picture bar cut at 60 pixels, the
colour bar, the sliding part, the experience bar at 40 of 100, the ship loading bars at a third
(33 pixels from the left, 34 reversed from the right), the hourglass at half its sand, the
soldier over his ground, the interface creature, the draw client's solid, dashed and wide
lines, the chart's curves and grid, the texture-page text, the tinted and extended statics, the
dynamic image, the sea map's ship symbols on their headings with a highlight, and the two logos
read from disc and from memory.

  check_game_widgets_page.py frame.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def main():
    page = PageCheck(sys.argv[1])
    expect = page.expect
    paper = (0xe8, 0xdc, 0xbe)
    near = lambda p, q, d=24: all(abs(a - b) <= d for a, b in zip(p, q))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(page.at(x, y)))

    def at_least(label, x0, y0, x1, y1, colour, least, d=24):
        n = count(x0, y0, x1, y1, lambda p: near(p, colour, d))
        if n < least:
            page.failures.append('%s: %d pixels near %s, expected at least %d' % (label, n, colour, least))

    # The stretched frame: its wooden edge all round, the parchment middle.
    at_least('frame top edge', 0, 0, 800, 12, (0x70, 0x48, 0x26), 2000, 40)
    at_least('frame bottom edge', 0, 588, 800, 600, (0x70, 0x48, 0x26), 2000, 40)
    expect('parchment middle', 400, 550, paper)
    # The flags waving in their boxes: their colours, some columns darkened by the wave.
    at_least('England red cross', 40, 26, 110, 76, (0xc8, 0x10, 0x2e), 150, 60)
    at_least('France blue', 130, 26, 200, 76, (0x1e, 0x3c, 0x8c), 600, 50)
    at_least('Holland blue', 220, 26, 290, 76, (0x1e, 0x3c, 0x8c), 300, 50)
    at_least('Holland red', 220, 26, 290, 76, (0xc8, 0x40, 0x2e), 300, 60)
    at_least('Spain yellow', 310, 26, 380, 76, (0xf2, 0xc5, 0x30), 300, 60)
    # The bars.
    expect('picture bar', 60, 108, (0x2c, 0x8c, 0x3c))
    expect('picture bar cap', 98, 108, (0x1c, 0x5c, 0x28))
    expect('beyond the picture bar', 101, 108, paper)
    expect('colour bar', 60, 130, (0x00, 0xc8, 0x00))
    expect('beyond the colour bar', 112, 130, paper)
    expect('sliding part', 60, 151, (0x30, 0xa0, 0x50))
    expect('experience bar', 45, 172, (0x30, 0xc0, 0x60))
    expect('beyond the experience bar', 82, 172, paper)
    # The ship loading bars: red over the dark ground, 33 pixels from the left, 34 from the right.
    red = (0x9d, 0x1e, 0x1a)
    ground = (0x56, 0x51, 0x46)
    expect('load bar start', 40, 196, red)
    expect('load bar end', 72, 196, red)
    expect('load ground', 73, 196, ground)
    expect('reversed ground', 105, 212, ground)
    expect('reversed bar start', 106, 212, red)
    expect('reversed bar end', 139, 212, red)
    # The hourglass at half: a quarter of the upper sand gone, a quarter of the lower present.
    expect('upper sand', 210, 145, (0xe0, 0xc0, 0x70))
    if near(page.at(210, 128), (0xe0, 0xc0, 0x70), 8):
        page.failures.append('upper sand: its top quarter is not gone')
    expect('lower sand', 210, 212, (0xd8, 0xb4, 0x60))
    if near(page.at(210, 100 + 87 + 10), (0xd8, 0xb4, 0x60), 8):
        page.failures.append('lower sand: more than its bottom quarter shows')
    # The soldier over his ground, the creature in its panel.
    expect('soldier coat', 310, 120, (0xb4, 0x14, 0x1e))
    expect('soldier ground', 295, 135, (0x8c, 0x74, 0x46))
    expect('creature', 309, 168, (0xe8, 0xc0, 0xa0))
    # The draw client: a solid black line, white dashes of 5 with gaps of 5, a wide yellow line.
    expect('solid line', 500, 110, (0, 0, 0))
    for x in (380, 382, 385, 390, 392):
        expect('dash', x, 140, (0xff, 0xff, 0xff))
    for x in (386, 388, 396):
        expect('gap', x, 140, paper)
    expect('wide line', 380, 180, (0xe6, 0xe6, 0x00))
    at_least('wide line halo', 380, 170, 760, 215, (0xe6, 0xe6, 0x00), 350, 60)
    # The chart: its two curves and the grid.
    at_least('red curve', 80, 280, 380, 420, (0xc0, 0x20, 0x20), 250, 30)
    at_least('blue curve', 80, 340, 380, 420, (0x20, 0x40, 0xc0), 250, 30)
    at_least('axes and labels', 40, 260, 400, 450, (0, 0, 0), 400, 40)
    # The texture-page text: dark glyphs over the parchment, three lines or more.
    for y0 in (252, 266, 280):
        at_least('text line at %d' % y0, 430, y0, 670, y0 + 12, (0x1a, 0x10, 0x08), 40, 60)
    # The statics and the dynamic image.
    expect('tinted static', 480, 390, (0x20, 0x36, 0x50))
    expect('extended static', 600, 390, (0x30, 0xc0, 0x60))
    expect('dynamic image red', 680, 374, (0xc8, 0x10, 0x2e))
    expect('dynamic image yellow', 700, 385, (0xf2, 0xc5, 0x30))
    # The ship symbols: a sloop sailing east, a corvette north, water beside them, the white
    # highlight of a caravel.
    expect('sloop deck astern', 72, 525, (0xa8, 0x78, 0x48))
    expect('water beside the sloop', 80, 540, paper)
    expect('corvette deck astern', 145, 532, (0x96, 0x68, 0x3c))
    expect('water beside the corvette', 165, 525, paper)
    at_least('galleon deck', 175, 485, 255, 565, (0xb8, 0x86, 0x50), 300, 8)
    at_least('ship of the line hull', 260, 500, 360, 550, (0x3c, 0x24, 0x14), 200, 30)
    expect('caravel highlight', 385, 525, (0xff, 0xff, 0xff))
    expect('water beside the highlight', 385, 545, paper)
    # The logos: bands of their colours, from disc and from memory.
    expect('disc logo red band', 450, 520, (0xa0, 0x20, 0x20))
    expect('disc logo yellow band', 500, 520, (0xf0, 0xd0, 0x60))
    expect('memory logo green band', 570, 520, (0x20, 0x60, 0x30))
    expect('memory logo white band', 595, 520, (0xf0, 0xf0, 0xf0))
    page.finish('the game widgets page shows its widgets')


if __name__ == '__main__':
    main()
