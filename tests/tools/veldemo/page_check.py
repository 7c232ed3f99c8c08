"""What the demo's page checkers share: a framebuffer (binary PPM) read whole, colour checks at
points and counts of a colour in rectangles, the failures gathered and reported at the end."""
import sys


def near(p, q, d=40):
    return all(abs(a - b) <= d for a, b in zip(p, q))


class PageCheck:
    def __init__(self, path):
        data = open(path, 'rb').read()
        parts = data.split(maxsplit=4)
        self.width, self.height = int(parts[1]), int(parts[2])
        self.px = parts[4] if len(parts) > 4 else b''
        self.failures = []

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.px[i:i + 3])

    def expect(self, label, x, y, colour):
        got = self.at(x, y)
        if got != colour:
            self.failures.append('%s at (%d, %d): %s, expected %s' % (label, x, y, got, colour))

    def glyphs(self, label, x0, y0, x1, y1, colour, least):
        n = sum(1 for y in range(y0, y1) for x in range(x0, x1) if self.at(x, y) == colour)
        if n < least:
            self.failures.append('%s: %d pixels of %s in (%d,%d)-(%d,%d), expected at least %d' %
                                 (label, n, colour, x0, y0, x1, y1, least))
        return n

    def count(self, x0, y0, x1, y1, test):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(self.at(x, y)))

    def text(self, label, x0, y0, x1, y1, colour, ground, least):
        """A text in a TrueType font: at least `least` pixels of the glyphs' colour and at least
        half as many smoothed edge pixels between it and the ground (a font of blocks has none).
        Returns the number of glyph pixels."""
        solid = self.count(x0, y0, x1, y1, lambda p: near(p, colour, 8))
        smooth = self.count(x0, y0, x1, y1, lambda p: not near(p, colour, 8) and not near(p, ground, 8))
        if solid < least or smooth < least // 2:
            self.failures.append('%s: %d glyph and %d smoothed pixels in (%d,%d)-(%d,%d), expected %d and %d' %
                                 (label, solid, smooth, x0, y0, x1, y1, least, least // 2))
        return solid

    def extent(self, x0, y0, x1, y1, colour):
        """The bounds (left, top, right, bottom) of the pixels of the colour in the rectangle, or
        None when there are none."""
        xs, ys = [], []
        for y in range(y0, y1):
            for x in range(x0, x1):
                if near(self.at(x, y), colour, 8):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def finish(self, passed):
        if self.failures:
            print('\n'.join(self.failures))
            sys.exit(1)
        print(passed)
