"""Finds the notes in a recording of the speaker: where each starts and ends, and its pitch.

A note is a stretch whose level stays above a fraction of the loudest level; its pitch is the
peak of its spectrum, between the bins by the parabola through the three largest values (of the
logarithm of a Hann-windowed FFT, zero-padded), which is far finer than the bin width.
"""

import wave

import numpy as np

# The level is followed in windows of 1 ms.
WINDOW_SECONDS = 0.001
# A note is where the level is above this share of the loudest window; quieter gaps shorter than
# GAP_SECONDS belong to the note (a square wave has no such gaps, but noise might).
THRESHOLD = 0.5
GAP_SECONDS = 0.004
SHORTEST_NOTE_SECONDS = 0.010


def read_wav(path):
    with wave.open(path, "rb") as recording:
        if recording.getsampwidth() != 2:
            raise ValueError(f"{path}: expected 16-bit samples")
        rate = recording.getframerate()
        channels = recording.getnchannels()
        samples = np.frombuffer(recording.readframes(recording.getnframes()), dtype="<i2")
    samples = samples.astype(np.float64).reshape(-1, channels).mean(axis=1) / 32768.0
    return samples, rate


def levels(samples, rate):
    window = max(1, int(round(WINDOW_SECONDS * rate)))
    count = len(samples) // window
    blocks = samples[: count * window].reshape(count, window)
    return np.sqrt((blocks**2).mean(axis=1)), window


def note_spans(samples, rate):
    """(start, end) sample positions of the notes, to the window."""
    level, window = levels(samples, rate)
    if len(level) == 0 or level.max() < 1e-4:
        return []
    loud = level > THRESHOLD * level.max()
    spans = []
    start = None
    gap = 0
    longest_gap = int(round(GAP_SECONDS / WINDOW_SECONDS))
    for index, is_loud in enumerate(loud):
        if is_loud:
            if start is None:
                start = index
            gap = 0
            end = index + 1
        elif start is not None:
            gap += 1
            if gap > longest_gap:
                spans.append((start, end))
                start = None
    if start is not None:
        spans.append((start, end))
    shortest = SHORTEST_NOTE_SECONDS / WINDOW_SECONDS
    return [(s * window, e * window) for s, e in spans if e - s >= shortest]


def refine_edge(samples, position, rate, level, rising):
    """The sample where the note's level first (or last) passes half of `level`, near `position`.

    A square wave's magnitude is its envelope, sample by sample, so no smoothing is needed.
    """
    reach = int(0.004 * rate)
    lo = max(0, position - reach)
    hi = min(len(samples), position + reach)
    above = np.nonzero(np.abs(samples[lo:hi]) > level / 2)[0]
    if len(above) == 0:
        return position
    return lo + (above[0] if rising else above[-1] + 1)


def pitch(samples, rate):
    """The frequency of the strongest spectral peak, interpolated between bins."""
    samples = samples - samples.mean()
    size = 1
    while size < 8 * len(samples):
        size *= 2
    spectrum = np.abs(np.fft.rfft(samples * np.hanning(len(samples)), size))
    peak = int(np.argmax(spectrum[1:-1])) + 1
    a, b, c = np.log(spectrum[peak - 1 : peak + 2] + 1e-12)
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    return (peak + offset) * rate / size


def notes(path):
    """[(start_seconds, length_seconds, pitch_hz)] of each note in the recording."""
    samples, rate = read_wav(path)
    found = []
    for start, end in note_spans(samples, rate):
        level = np.median(np.abs(samples[start:end]))
        start = refine_edge(samples, start, rate, level, rising=True)
        end = refine_edge(samples, end, rate, level, rising=False)
        # The pitch from the steady middle, away from the edges.
        margin = int(0.005 * rate)
        middle = samples[start + margin : end - margin]
        found.append((start / rate, (end - start) / rate, pitch(middle, rate)))
    return found


if __name__ == "__main__":
    import sys

    for start, length, hz in notes(sys.argv[1]):
        print(f"{start * 1000:9.1f} ms  {length * 1000:7.1f} ms  {hz:8.2f} Hz")
