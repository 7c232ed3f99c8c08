#!/usr/bin/env python3
"""Checks the demo's page of value widgets in its framebuffer (binary PPM): the slider's track,
buttons and knob at its value, the spinner's faces and the digits of its value, the progress
bar's fill over the left part of its track, and the diagram's chart.

  check_control_page.py frame.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    expect, glyphs = page_check.expect, page_check.glyphs

    page, track, white = (0x10, 0x20, 0x30), (0x30, 0x40, 0x60), (0xff, 0xff, 0xff)
    button, field = (0x60, 0x40, 0x20), (0x20, 0x30, 0x50)
    bar_back, bar_fill = (0x40, 0x48, 0x50), (0x30, 0xc0, 0x60)
    chart = (0xe0, 0xd8, 0xb0)
    # The slider: its track, the arrows at both ends and the knob at 60 of 0..100 between them.
    expect('slider track', 45, 86, track)
    expect('above the slider', 45, 56, page)
    glyphs('slider decrease arrow', 40, 60, 68, 88, white, 20)
    glyphs('slider increase arrow', 312, 60, 340, 88, white, 20)
    glyphs('slider knob', 180, 60, 220, 88, white, 40)
    if glyphs('track left of the knob', 70, 60, 170, 88, white, 0) > 0:
        page_check.failures.append('slider: white pixels on the track left of the knob')
    # The spinner: buttons and field, "42" in the field, the button signs.
    expect('spinner decrease face', 42, 162, button)
    expect('spinner field', 165, 162, field)
    expect('spinner increase face', 198, 162, button)
    glyphs('spinner value', 72, 160, 168, 188, white, 100)
    glyphs('spinner minus', 40, 160, 68, 188, white, 8)
    glyphs('spinner plus', 172, 160, 200, 188, white, 8)
    # The progress bar: 40 of 0..100 filled, 120 of its 300 pixels.
    expect('progress fill start', 42, 270, bar_fill)
    expect('progress fill end', 158, 270, bar_fill)
    expect('progress track', 162, 270, bar_back)
    expect('progress track end', 338, 270, bar_back)
    expect('below the progress bar', 100, 288, page)
    # The diagram: its chart over the whole of it, nothing beyond it, and its line through the
    # four prices (480,210) (560,150) (640,180) (720,120), 6 pixels wide, over the chart.
    line = (0xc0, 0x20, 0x20)
    expect('line, first segment', 520, 180, line)
    expect('line, second segment', 600, 165, line)
    expect('line, third segment', 680, 150, line)
    expect('line, at the second point', 560, 151, line)
    expect('just above the first segment', 520, 175, chart)
    expect('just below the first segment', 520, 185, chart)
    expect('chart corner', 441, 61, chart)
    expect('chart far corner', 758, 258, chart)
    expect('chart middle', 600, 160, chart)
    expect('right of the chart', 762, 160, page)
    expect('below the chart', 600, 262, page)
    page_check.finish('controls page: widgets in place')


main()
