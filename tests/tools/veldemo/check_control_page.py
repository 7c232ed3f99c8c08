#!/usr/bin/env python3
"""Checks the demo's page of value widgets in its framebuffer (binary PPM): the slider's track,
its pictured buttons and knob at its value, the spinner's pictured buttons and the digits of
its value in the TrueType font, the labels, the progress bar's fill over the left part of its
track, and the diagram's chart.

  check_control_page.py frame.ppm"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck, near  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    expect, glyphs = page_check.expect, page_check.glyphs

    page, white = (0x10, 0x20, 0x30), (0xff, 0xff, 0xff)
    field = (0x20, 0x30, 0x50)
    bar_back, bar_fill = (0x40, 0x48, 0x50), (0x30, 0xc0, 0x60)
    chart = (0xe0, 0xd8, 0xb0)
    # The buttons' pictures: dark brown signs on tan faces in dark brown frames.
    ink, edge = (0x3a, 0x24, 0x10), (0x5c, 0x3a, 0x1a)
    tan = lambda p: p[0] > p[1] > p[2] and p[0] - p[2] > 50

    count = page_check.count

    def pictured(label, x0, y0, x1, y1, least_ink):
        signs, faces = count(x0, y0, x1, y1, lambda p: near(p, ink, 24)), count(x0, y0, x1, y1, tan)
        frames = count(x0, y0, x1, y1, lambda p: near(p, edge, 24))
        if signs < least_ink or faces < (x1 - x0) * (y1 - y0) // 3 or frames < x1 - x0:
            page_check.failures.append('%s: no button picture (%d sign, %d face, %d frame pixels)' %
                                       (label, signs, faces, frames))

    # Texts in the TrueType font: glyph pixels of the colour and smoothed edges between it and
    # the ground.
    text = page_check.text

    # The slider: its track, the arrows at both ends and the knob at 60 of 0..100 between them.
    label = (0xe6, 0xd2, 0xaa)
    text('slider label', 40, 34, 140, 56, label, page, 30)
    expect('above the slider', 45, 58, page)
    if near(page_check.at(100, 74), page, 8):
        page_check.failures.append('slider: no track at (100, 74)')
    pictured('slider decrease arrow', 40, 60, 68, 88, 30)
    pictured('slider increase arrow', 312, 60, 340, 88, 30)
    pictured('slider knob', 180, 60, 240, 88, 10)
    if count(70, 60, 170, 88, tan) > 0:
        page_check.failures.append('slider: button pixels on the track left of the knob')
    # The spinner: its buttons either side of the field, "42" in the field.
    text('spinner label', 40, 134, 140, 156, label, page, 20)
    expect('spinner field', 165, 162, field)
    pictured('spinner minus', 40, 160, 68, 188, 20)
    pictured('spinner plus', 172, 160, 200, 188, 30)
    text('spinner value', 72, 160, 168, 188, white, field, 20)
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
