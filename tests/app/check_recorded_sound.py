#!/usr/bin/env python3
"""Checks what the game played into SDL's disk audio driver (16-bit stereo at 44100 Hz): before
the click, music (most samples not zero, and loud enough to hear), and within 0.6 s after it the
button's sound, found by its waveform: the normalised correlation of the sample's first
milliseconds with the recording peaks there at least twice as high as anywhere in the second
before the click, and at 0.5 or more.

With --heard-before the sound may also have sounded in that second (other ships fire the same
shot): then it is enough that it sounds at 0.5 or more within the 0.6 s after the click.

  check_recorded_sound.py recording.raw click_byte_offset sound.wav [--heard-before]"""
import array
import math
import operator
import sys

RATE = 44100


def read_wave_mono(path):
    """A 16-bit WAVE file's first channel at the recording's rate (44100 Hz)."""
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise SystemExit('%s is no WAVE file' % path)
    pos, rate, samples, channels = 12, 0, None, 1
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], 'little')
        body = data[pos + 8:pos + 8 + size]
        if kind == b'fmt ':
            channels, rate, bits = int.from_bytes(body[2:4], 'little'), int.from_bytes(body[4:8], 'little'), \
                int.from_bytes(body[14:16], 'little')
            if bits != 16 or channels < 1:
                raise SystemExit('%s is not 16-bit' % path)
        elif kind == b'data':
            samples = array.array('h')
            samples.frombytes(body[:len(body) // 2 * 2])
        pos += 8 + size + (size & 1)
    if samples is None or rate not in (11025, 22050, 44100):
        raise SystemExit('%s has no samples at a rate the check takes' % path)
    samples = samples[0::channels]
    step = RATE // rate
    return [v for v in samples for _ in range(step)]


def main():
    raw = open(sys.argv[1], 'rb').read()
    click = int(sys.argv[2]) // 4
    recorded = array.array('h')
    recorded.frombytes(raw[:len(raw) // 4 * 4])
    left = recorded[0::2]
    if click < 2 * RATE or len(left) < click + RATE:
        raise SystemExit('the recording holds %d frames, the click came at %d' % (len(left), click))

    music = left[click - 2 * RATE:click]
    sounding = sum(1 for v in music if v != 0)
    loudness = math.sqrt(sum(v * v for v in music) / len(music))
    if sounding * 2 < len(music) or loudness < 300:
        raise SystemExit('no music before the click: %d of %d samples sound, rms %.0f' % (sounding, len(music), loudness))

    template = read_wave_mono(sys.argv[3])[:2048]
    size = len(template)
    norm = math.sqrt(sum(v * v for v in template))

    def correlation(i):
        seg = left[i:i + size]
        energy = math.sqrt(sum(map(operator.mul, seg, seg)))
        return sum(map(operator.mul, seg, template)) / (energy * norm) if energy and norm else 0.0

    after, at = max((correlation(i), i) for i in range(click, click + int(0.6 * RATE)))
    before = max(correlation(i) for i in range(click - RATE, click - size))
    print('music: %d of %d samples sound, rms %.0f; the button\'s sound %.2f at %.3f s after the click '
          '(at most %.2f before)' % (sounding, len(music), loudness, after, (at - click) / RATE, before))
    heardBefore = '--heard-before' in sys.argv[4:]
    if after < 0.5 or (after < 2 * before and not heardBefore):
        raise SystemExit('the button\'s sound is not in the recording after the click')


if __name__ == '__main__':
    main()
