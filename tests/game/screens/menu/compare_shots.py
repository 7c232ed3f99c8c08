#!/usr/bin/env python3
"""Compares two screenshots of the game's window (xwd) in a rectangle: --same asks that they
differ in less than one pixel in a hundred there (a channel more than 24 apart), --differ that they
differ in one pixel in a hundred or more there, --darker-not asks
that the second is not darker than the first there (mean brightness at most 4 below).

  compare_shots.py a.xwd b.xwd --same x y w h
  compare_shots.py a.xwd b.xwd --differ x y w h
  compare_shots.py a.xwd b.xwd --darker-not x y w h"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'veldemo'))
from compare_screenshot import read_xwd  # noqa: E402


def main():
    _, _, a = read_xwd(sys.argv[1])
    _, _, b = read_xwd(sys.argv[2])
    mode = sys.argv[3]
    x, y, w, h = map(int, sys.argv[4:8])
    pa = [px for row in a[y:y + h] for px in row[x:x + w]]
    pb = [px for row in b[y:y + h] for px in row[x:x + w]]
    if mode == '--same':
        differ = sum(1 for p, q in zip(pa, pb) if max(abs(c - d) for c, d in zip(p, q)) > 24)
        if differ * 100 >= len(pa):
            raise SystemExit('%s and %s differ in %d of %d pixels' % (sys.argv[1], sys.argv[2], differ, len(pa)))
        print('shots alike: %d of %d pixels differ' % (differ, len(pa)))
    elif mode == '--differ':
        differ = sum(1 for p, q in zip(pa, pb) if max(abs(c - d) for c, d in zip(p, q)) > 24)
        if differ * 100 < len(pa):
            raise SystemExit('%s and %s differ in only %d of %d pixels' % (sys.argv[1], sys.argv[2], differ, len(pa)))
        print('shots differ: %d of %d pixels' % (differ, len(pa)))
    elif mode == '--darker-not':
        ma = sum(sum(p) for p in pa) / (3.0 * len(pa))
        mb = sum(sum(p) for p in pb) / (3.0 * len(pb))
        if mb < ma - 4:
            raise SystemExit('%s is darker than %s: %.1f against %.1f' % (sys.argv[2], sys.argv[1], mb, ma))
        print('brightness %.1f, then %.1f' % (ma, mb))
    else:
        raise SystemExit('unknown mode ' + mode)


if __name__ == '__main__':
    main()
