#!/usr/bin/env python3
"""Checks a screenshot (xwd) of the running game's map panel: the paper ground of the panel in the
top left corner below the top bar, the small chart in it with the demo world's land and water,
and the frame of the sea map's visible part (a blue-violet line). With --moved it compares two shots: the frame
stands elsewhere on the chart and the sea map beside the panel shows another part of the sea.

With "town" the panel shows the town map instead: the town's green ground over its water, the
light and dark footprints of its buildings, and no land of the sea chart. With "video" it plays
the player's rise in rank: the gold of the rise's video in the chart's place.

  check_map_shot.py shot.xwd shot.png chart|moved|town|video
  check_map_shot.py --moved before.xwd after.xwd"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd, write_png  # noqa: E402

CHART = (5, 53, 305, 293)


def near(p, q, d=30):
    return all(abs(a - b) <= d for a, b in zip(p, q))


def frame_pixels(rows):
    x0, y0, x1, y1 = CHART
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if near(rows[y][x], (0x64, 0x64, 0xc8), 24)]


def moved(before, after):
    _, _, a = read_xwd(before)
    _, _, b = read_xwd(after)
    fa, fb = frame_pixels(a), frame_pixels(b)
    failures = []
    if not fa or not fb:
        failures.append('no frame on the chart (%d, %d pixels)' % (len(fa), len(fb)))
    else:
        ca = (sum(x for x, _ in fa) / len(fa), sum(y for _, y in fa) / len(fa))
        cb = (sum(x for x, _ in fb) / len(fb), sum(y for _, y in fb) / len(fb))
        print('frame centre %.0f,%.0f -> %.0f,%.0f' % (ca + cb))
        if abs(ca[0] - cb[0]) + abs(ca[1] - cb[1]) < 20:
            failures.append('the frame did not move')
    # The sea map right of the panel: another part of the sea is shown.
    changed = sum(1 for y in range(40, 600, 4) for x in range(320, 1024, 4) if not near(a[y][x], b[y][x], 8))
    print('changed sea-map samples %d' % changed)
    if changed < 500:
        failures.append('%d changed samples of the sea map, expected it to have scrolled' % changed)
    if failures:
        print('\n'.join(failures))
        sys.exit(1)


def main():
    if sys.argv[1] == '--moved':
        moved(sys.argv[2], sys.argv[3])
        return
    w, h, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], w, h, rows)
    failures = []
    if (w, h) != (1024, 768):
        failures.append('the window is %dx%d, expected 1024x768' % (w, h))
    x0, y0, x1, y1 = CHART

    def count(test, box=CHART):
        bx0, by0, bx1, by1 = box
        return sum(1 for y in range(by0, by1) for x in range(bx0, bx1) if test(rows[y][x]))

    paper = count(lambda p: p[0] > 180 and p[1] > 160 and p[2] > 120 and p[0] >= p[2], (0, 26, 310, 53))
    land = count(lambda p: near(p, (0xb4, 0x9a, 0x64), 24))
    if paper < 310 * 27 // 3:
        failures.append('%d paper pixels above the map, expected the panel\'s ground' % paper)
    if sys.argv[3] == 'video':
        gold = count(lambda p: p[0] > 0x80 and p[0] > p[1] > p[2] + 0x30 and p[1] > 0x50)
        print('video: gold %d, chart land %d, paper %d' % (gold, land, paper))
        if gold < 300 * 240 // 2:
            failures.append('%d gold pixels, expected the rise\'s video over the chart' % gold)
        if land > 500:
            failures.append('%d pixels of the chart\'s land, expected the video in its place' % land)
    elif sys.argv[3] == 'town':
        ground = count(lambda p: p[1] > p[0] + 15 and p[1] > p[2] + 15)
        light = count(lambda p: min(p[:3]) > 200)
        dark = count(lambda p: max(p[:3]) < 60)
        print('town: ground %d, light %d, dark %d, chart land %d, paper %d' % (ground, light, dark, land, paper))
        if ground < 300 * 240 // 3:
            failures.append('%d green pixels, expected the town\'s ground' % ground)
        if light < 20 or dark < 20:
            failures.append('%d light and %d dark pixels, expected the buildings\' footprints' % (light, dark))
        if land > 500:
            failures.append('%d pixels of the chart\'s land, expected the town map' % land)
    else:
        water = count(lambda p: near(p, (0x2e, 0x5e, 0x8c), 24))
        frame = len(frame_pixels(rows))
        print('%s: land %d, water %d, frame %d, paper %d' % (sys.argv[3], land, water, frame, paper))
        if land < 3000:
            failures.append('%d land pixels on the chart, expected the demo world\'s islands' % land)
        if water < 20000:
            failures.append('%d water pixels on the chart, expected its sea' % water)
        if frame < 100:
            failures.append('%d frame pixels, expected the frame of the visible part' % frame)
    if failures:
        print('\n'.join(failures))
        sys.exit(1)

if __name__ == '__main__':
    main()
