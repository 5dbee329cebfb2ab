#!/usr/bin/env python3
"""Writes the five alert sounds (assets/sounds/attention1.wav .. attention5.wav).

They are our own short chimes, made from sine tones with a soft attack and an
exponential decay: 22050 Hz, mono, 16-bit PCM. Run it again to regenerate them.
"""
import math
import os
import struct
import wave

RATE = 22050

# Each sound: a sequence of (frequencies in Hz, seconds) notes.
SOUNDS = [
    [((880.0,), 0.18), ((1320.0,), 0.30)],
    [((660.0, 990.0), 0.40)],
    [((523.25,), 0.12), ((659.25,), 0.12), ((783.99,), 0.30)],
    [((1046.5,), 0.10), ((0.0,), 0.06), ((1046.5,), 0.10), ((0.0,), 0.06), ((1046.5,), 0.22)],
    [((392.0, 587.33, 783.99), 0.60)],
]


def note(frequencies, seconds):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / 0.01) * math.exp(-4.0 * t / seconds)
        value = sum(math.sin(2 * math.pi * f * t) for f in frequencies if f > 0)
        value = value / max(1, len(frequencies)) * envelope * 0.6
        samples.append(int(max(-1.0, min(1.0, value)) * 32767))
    return samples


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for number, notes in enumerate(SOUNDS, start=1):
        samples = []
        for frequencies, seconds in notes:
            samples += note(frequencies, seconds)
        path = os.path.join(folder, "attention%d.wav" % number)
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(struct.pack("<%dh" % len(samples), *samples))


if __name__ == "__main__":
    main()
