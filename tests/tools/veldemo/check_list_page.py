#!/usr/bin/env python3
"""Checks the demo's page of list widgets in its framebuffer (binary PPM): colours where the
widgets stand, their texts in the demo data's TrueType font (glyph pixels with smoothed edges), before the clicks (combo box opened, pull-down button closed) or after them
(combo box closed, pull-down button opened).

  check_list_page.py frame.ppm before|after"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_check import PageCheck  # noqa: E402


def main():
    page_check = PageCheck(sys.argv[1])
    expect, text = page_check.expect, page_check.text
    after = sys.argv[2] == 'after'

    page, header, good, price = (0x10, 0x20, 0x30), (0x60, 0x40, 0x20), (0x20, 0x30, 0x50), (0x30, 0x50, 0x30)
    item, face, order, white = (0x30, 0x40, 0x60), (0x60, 0x50, 0x20), (0x50, 0x60, 0x30), (0xff, 0xff, 0xff)
    # The list box: the header row, the goods and prices under it 30 px apart, the column gap,
    # the last row cut at the box's bottom edge and nothing below it.
    expect('header of the goods', 190, 22, header)
    expect('header of the prices', 300, 22, header)
    expect('column gap', 202, 60, page)
    for row in range(4):
        expect('good in row %d' % row, 190, 50 + 30 * row, good)
        expect('price in row %d' % row, 300, 50 + 30 * row, price)
        text('name in row %d' % row, 22, 48 + 30 * row, 120, 76 + 30 * row, white, good, 12)
    expect('row 4 above the edge', 190, 178, good)
    expect('below the box', 190, 182, page)
    expect('row 5 hidden', 190, 210, page)
    text('header text', 22, 20, 120, 48, white, header, 15)
    # The combo box: its field with the text, its button, and its list when opened.
    expect('combo field', 365, 22, good)
    text('combo text', 360, 20, 540, 48, white, good, 12)
    text('combo button text', 544, 20, 580, 48, white, header, 4)
    for row in range(4):
        expect('combo item %d' % row, 575, 55 + 32 * row, page if after else item)
    # The pull-down button: its face and text; its list when opened.
    expect('pull-down face', 365, 302, face)
    if after:
        expect('pull-down list', 575, 335, order)
        text('pull-down orders', 360, 330, 580, 430, white, order, 30)
    else:
        text('pull-down text', 360, 300, 580, 328, white, face, 20)
        expect('pull-down list closed', 575, 335, page)
    page_check.finish('list page (%s): widgets in place' % sys.argv[2])


main()
