#!/usr/bin/env python3
"""Checks that the logbook's bell rang into SDL's disk audio recording (16-bit stereo at 44100 Hz)
after the byte offset at which it was switched on: the normalised correlation of the bell sample's
first milliseconds with the recording peaks after the offset at 0.5 or more, and at least twice as
high as anywhere in the two seconds before it.

With --quiet it only says whether the two seconds before the offset are free of the bell's sound
(no correlation of 0.4 or more): the exit status is 0 when they are, 1 when not.

  check_bell_sound.py recording.raw bell_on_byte_offset bell.wav [--quiet]"""
import array
import math
import operator
import sys

sys.path.insert(0, __file__.rsplit("/", 5)[0] + "/tests/app")
from check_recorded_sound import RATE, read_wave_mono  # noqa: E402


def main():
    raw = open(sys.argv[1], "rb").read()
    start = int(sys.argv[2]) // 4
    recorded = array.array("h")
    recorded.frombytes(raw[:len(raw) // 4 * 4])
    left = recorded[0::2]
    template = read_wave_mono(sys.argv[3])[:2048]
    size = len(template)
    norm = math.sqrt(sum(v * v for v in template))

    def correlation(i):
        seg = left[i:i + size]
        energy = math.sqrt(sum(map(operator.mul, seg, seg)))
        return sum(map(operator.mul, seg, template)) / (energy * norm) if energy and norm else 0.0

    before = max([correlation(i) for i in range(max(0, start - 2 * RATE), max(0, start - size), 16)] or [0.0])
    if sys.argv[4:] == ["--quiet"]:
        print("the two seconds before the offset: at most %.2f" % before)
        raise SystemExit(0 if before < 0.4 else 1)
    if len(left) < start + size:
        raise SystemExit("the recording holds %d frames, the bell came on at %d" % (len(left), start))
    # A coarse pass over every 16th frame, then the best spot to the frame.
    after, at = max((correlation(i), i) for i in range(start, len(left) - size, 16))
    after, at = max((correlation(i), i) for i in range(max(start, at - 16), min(len(left) - size, at + 16)))
    print("the bell's sound %.2f at %.3f s after it came on (at most %.2f before)" % (after, (at - start) / RATE, before))
    if after < 0.5 or after < 2 * before:
        raise SystemExit("the bell's sound is not in the recording after it came on")


if __name__ == "__main__":
    main()
