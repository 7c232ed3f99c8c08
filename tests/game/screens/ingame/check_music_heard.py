#!/usr/bin/env python3
"""Checks that a piece of music sounds in what the game played into SDL's disk audio driver
(16-bit stereo at 44100 Hz) after a byte offset: the piece is found by its waveform. Both are
taken at an eighth of the rate; the piece's stretch from 1.0 s is looked for within the given
seconds after the offset, and where it matches best (a normalised correlation of 0.5 or more)
two later stretches of the piece must match at their own places too.

  check_music_heard.py recording.raw byte_offset piece.wav seconds"""
import array
import math
import operator
import sys

sys.path.insert(0, __file__.rsplit("/", 5)[0] + "/tests/app")
from check_recorded_sound import RATE, read_wave_mono  # noqa: E402

STEP = 8
WINDOW = 512


def reduce(samples):
    return [sum(samples[i:i + STEP]) / STEP for i in range(0, len(samples) - STEP + 1, STEP)]


def correlation(signal, at, template, norm):
    seg = signal[at:at + len(template)]
    if len(seg) < len(template):
        return 0.0
    energy = math.sqrt(sum(map(operator.mul, seg, seg)))
    return sum(map(operator.mul, seg, template)) / (energy * norm) if energy and norm else 0.0


def main():
    raw = open(sys.argv[1], 'rb').read()
    offset = int(sys.argv[2]) // 4
    seconds = float(sys.argv[4])
    recorded = array.array('h')
    recorded.frombytes(raw[:len(raw) // 4 * 4])
    left = recorded[0::2]
    end = min(len(left), offset + int(seconds * RATE) + 4 * RATE)
    if len(left) < offset + 2 * RATE:
        raise SystemExit('the recording holds %d frames, the offset is %d' % (len(left), offset))
    signal = reduce(left[offset:end])
    piece = reduce(read_wave_mono(sys.argv[3]))
    rate = RATE // STEP
    stretches = [rate, 2 * rate, 3 * rate]
    if len(piece) < stretches[-1] + WINDOW:
        raise SystemExit('%s is too short for the check' % sys.argv[3])
    templates = [piece[s:s + WINDOW] for s in stretches]
    norms = [math.sqrt(sum(v * v for v in t)) for t in templates]
    best, at = max((correlation(signal, i, templates[0], norms[0]), i)
                   for i in range(0, min(len(signal) - WINDOW, int(seconds * rate))))
    later = [max(correlation(signal, at + s - stretches[0] + d, t, n) for d in range(-2, 3))
             for s, t, n in zip(stretches[1:], templates[1:], norms[1:])]
    print('the piece: %.2f at %.2f s after the offset, its later stretches %s' %
          (best, at / rate, ', '.join('%.2f' % v for v in later)))
    if best < 0.5 or min(later) < 0.5:
        raise SystemExit('%s is not heard in the recording' % sys.argv[3])


if __name__ == '__main__':
    main()
