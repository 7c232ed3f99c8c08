#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the duel: the two fencers on their stage (skin of faces and hands
in the player's half and in the opponent's), the fencers' panels with their red health and blue
condition bars, and, with --help, the duel help's box in the middle. Prints the bars' filled
widths ("bars: health0 condition0 health1 condition1") and, with --differs OTHER.xwd, how many
pixels of the player's half differ from the other shot (at least 400 asked). With --panels both
panels show a title and their ship's crew and cannons; with --shadow the fencers' shadow lies on
the deck (the deck's own colour darkened as the engine darkens it); with --trail PLAIN.xwd the
sword trail's fading strokes cover much more of the sky and the sea than the shot without a
trail shows. Writes the PNG.

  check_duel_shot.py shot.xwd shot.png [--help] [--panels] [--shadow] [--differs other.xwd]
                     [--trail plain.xwd]"""
import os
import sys
import zlib
import struct

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402

# The panels stand at (16, 16) and (708, 16); their bars at (10, 30, 240, 14) and (10, 50, 240, 10).
PANELS = (16, 708)


def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def skin(p):
    r, g, b = p[:3]
    return r > g > b and r - b > 50 and r > 140 and g > 90


def red(p):
    return p[0] > 190 and p[1] < 90 and p[2] < 100


def blue(p):
    return p[2] > 190 and p[0] < 110 and p[1] < 90


def filled(rows, x, y, w, h, test):
    """The number of columns of the bar that hold the bar's colour in their middle row."""
    mid = y + h // 2
    return sum(1 for c in range(x, x + w) if test(rows[mid][c]))


def off_sky(rows):
    """The pixels of the sky and the sea (below the panels, down to the rail) that differ from
    their row's own colour: the fencers, the shrouds, the sail and the waves, and the strokes
    the sword trail holds."""
    from collections import Counter
    n = 0
    for y in range(112, 400):
        sky = Counter(tuple(rows[y][x][:3]) for x in range(100, 920, 3)).most_common(1)[0][0]
        for x in range(100, 920):
            if sum(abs(a - b) for a, b in zip(rows[y][x][:3], sky)) > 24:
                n += 1
    return n


def main():
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    args = sys.argv[3:]
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))

    def count(x0, y0, x1, y1, test):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))

    left = count(200, 120, 512, 420, skin)
    right = count(512, 120, 900, 420, skin)
    print('skin pixels: player %d, opponent %d' % (left, right))
    if left < 60:
        failures.append('no fencer of the player on the left (%d skin pixels)' % left)
    if right < 60:
        failures.append('no opponent on the right (%d skin pixels)' % right)
    bars = []
    for px in PANELS:
        bars.append(filled(rows, px + 10, 16 + 30, 240, 14, red))
        bars.append(filled(rows, px + 10, 16 + 50, 240, 10, blue))
    print('bars: %d %d %d %d' % tuple(bars))
    if bars[0] < 20 or bars[2] < 20:
        failures.append('a health bar is missing (%d, %d)' % (bars[0], bars[2]))
    if '--help' in args:
        # The help's box of parchment in the middle.
        paper = count(312, 300, 712, 460, lambda p: p[0] > 170 and p[1] > 140 and p[2] > 90 and p[0] > p[2] + 30)
        if paper < 20000:
            failures.append('no help box in the middle (%d parchment pixels)' % paper)
    if '--panels' in args:
        for side, px in enumerate(PANELS):
            title = count(px + 10, 16 + 6, px + 250, 16 + 26, lambda p: sum(p[:3]) < 200)
            figures = count(px + 10, 16 + 66, px + 200, 16 + 86, lambda p: sum(p[:3]) < 300)
            print('panel %d: %d pixels of title, %d of crew and cannons' % (side, title, figures))
            if title < 30:
                failures.append('panel %d has no title (%d dark pixels)' % (side, title))
            if figures < 40:
                failures.append('panel %d shows no crew and cannons (%d dark pixels)' % (side, figures))
    if '--shadow' in args:
        from collections import Counter
        deck = Counter(tuple(rows[y][x][:3]) for y in range(560, 700) for x in range(100, 924)).most_common(1)[0][0]
        dark = tuple(c * 150 // 256 for c in deck)
        shade = count(100, 540, 924, 720, lambda p: all(abs(a - b) <= 2 for a, b in zip(p[:3], dark)))
        print('shadow: %d pixels of the deck %s darkened to %s' % (shade, deck, dark))
        if shade < 2000:
            failures.append('no shadow of the fencers on the deck (%d pixels)' % shade)
    if '--trail' in args:
        # The sword trail: the fencers' strokes of the last frames, fading, cover the sky and the
        # sea far beyond the fencers themselves; the shot of an attack without a trail
        # (OTHER.xwd) gives what the stage covers of them on its own (the fencers, the shrouds,
        # the sail, the waves).
        tw, th, plain = read_xwd(args[args.index('--trail') + 1])
        ours, theirs = off_sky(rows), off_sky(plain)
        print('trail: %d pixels of sky and sea covered, %d without the trail' % (ours, theirs))
        if ours < theirs + 8000:
            failures.append('no sword trail over sky and sea (%d pixels covered, %d without)' % (ours, theirs))
    if '--differs' in args:
        ow, oh, other = read_xwd(args[args.index('--differs') + 1])
        moved = sum(1 for y in range(80, 700) for x in range(150, 600)
                    if sum(abs(a - b) for a, b in zip(rows[y][x][:3], other[y][x][:3])) > 60)
        print('player half: %d pixels differ' % moved)
        if moved < 400:
            failures.append('the player\'s fencer did not move (%d pixels)' % moved)
    for f in failures:
        print('duel shot: ' + f)
    sys.exit(1 if failures else 0)


main()
