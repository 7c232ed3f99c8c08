#!/usr/bin/env python3
"""Checks a stretch of what the game played into SDL's disk audio driver (16-bit stereo at
44100 Hz), given by two byte offsets of the recording: --silent asks that every sample there is
zero, --sounding that at least half of them are not and that it is loud enough to hear.

  check_silence.py recording.raw from_byte to_byte --silent|--sounding"""
import array
import math
import sys


def main():
    raw = open(sys.argv[1], 'rb').read()
    start, end = int(sys.argv[2]) // 4 * 4, int(sys.argv[3]) // 4 * 4
    if end > len(raw) or end - start < 4 * 4410:
        raise SystemExit('the recording holds %d bytes; the stretch %d-%d is not in it or under 0.1 s'
                         % (len(raw), start, end))
    samples = array.array('h')
    samples.frombytes(raw[start:end])
    sounding = sum(1 for v in samples if v != 0)
    loudness = math.sqrt(sum(v * v for v in samples) / len(samples))
    if sys.argv[4] == '--silent':
        if sounding:
            raise SystemExit('not silent: %d of %d samples sound, rms %.0f' % (sounding, len(samples), loudness))
        print('silent: %d samples' % len(samples))
    else:
        if sounding * 2 < len(samples) or loudness < 300:
            raise SystemExit('not sounding: %d of %d samples sound, rms %.0f' % (sounding, len(samples), loudness))
        print('sounding: %d of %d samples, rms %.0f' % (sounding, len(samples), loudness))


main()
