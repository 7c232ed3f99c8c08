"""What the demo's page checkers share: a framebuffer (binary PPM) read whole, colour checks at
points and counts of a colour in rectangles, the failures gathered and reported at the end."""
import sys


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

    def finish(self, passed):
        if self.failures:
            print('\n'.join(self.failures))
            sys.exit(1)
        print(passed)
