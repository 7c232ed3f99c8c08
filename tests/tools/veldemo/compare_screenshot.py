#!/usr/bin/env python3
"""Compares an X window dump (xwd, 24/32-bit TrueColor) with a binary PPM picture of the same
size at the window's top left (or, for a smaller window, the picture scaled down to it: each
window pixel must match one of the picture pixels it covers), writes the screenshot as a PNG for
people to look at, and fails when more than a few pixels differ.

  compare_screenshot.py shot.xwd frame.ppm shot.png [--changed-from before.ppm x,y ...]

With --changed-from, each point given must show another colour in the frame than in the
earlier picture (the input reached the program)."""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if version != 7 or fmt != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit('unsupported xwd: version %d format %d bpp %d' % (version, fmt, bits_per_pixel))
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    shifts = [shift(m) for m in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            chunk = line[x * step:(x + 1) * step]
            value = int.from_bytes(chunk, 'little' if byte_order == 0 else 'big')
            row.append(tuple((value & m) >> s for m, s in zip(masks, shifts)))
        rows.append(row)
    return width, height, rows


def read_ppm(path):
    data = open(path, 'rb').read()
    parts = data.split(maxsplit=4)
    if parts[0] != b'P6' or parts[3] != b'255':
        raise SystemExit('not a binary PPM')
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)


def main():
    shot_path, ppm_path, png_path = sys.argv[1:4]
    changed = []
    if len(sys.argv) > 5 and sys.argv[4] == '--changed-from':
        before = read_ppm(sys.argv[5])[2]
        changed = [tuple(int(v) for v in p.split(',')) for p in sys.argv[6:]]
    sw, sh, shot = read_xwd(shot_path)
    fw, fh, frame = read_ppm(ppm_path)
    write_png(png_path, sw, sh, shot)
    ww, wh = min(sw, fw), min(sh, fh)
    if sw < fw or sh < fh:
        # The window shows the picture scaled: its size is the one the window was asked for.
        ww, wh = sw, sh

    def close(a, b):
        return max(abs(a[i] - b[i]) for i in range(3)) <= 2

    differing = 0
    for y in range(wh):
        y0, y1 = y * fh // wh, max(y * fh // wh, (y + 1) * fh // wh - 1)
        for x in range(ww):
            x0, x1 = x * fw // ww, max(x * fw // ww, (x + 1) * fw // ww - 1)
            a = shot[y][x]
            if not any(close(a, frame[fy][fx]) for fy in (y0, y1) for fx in (x0, x1)):
                differing += 1
    total = ww * wh
    colours = len({px for row in frame for px in row})
    print('window test: %d of %d pixels differ; the framebuffer has %d colours' % (differing, total, colours))
    if colours < 4:
        raise SystemExit('window test: the framebuffer shows too little (%d colours)' % colours)
    if differing > total // 1000:
        raise SystemExit('window test: the window does not show the framebuffer')
    for x, y in changed:
        if before[y][x] == frame[y][x]:
            raise SystemExit('window test: the input changed nothing at %d,%d (%s)' % (x, y, frame[y][x]))
        print('window test: %d,%d went from %s to %s' % (x, y, before[y][x], frame[y][x]))


if __name__ == '__main__':
    main()
