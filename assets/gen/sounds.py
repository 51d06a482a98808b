"""Sound effects of the game, synthesised sample by sample and written as 16-bit mono WAV.

The noise comes from a fixed linear congruential generator, so every run writes
the same samples; `generate.py` encodes the WAVs to MP3 with lame (fixed options).
Every sound is normalised to the same loudness (see `normalise`) with a peak
ceiling, so no effect jumps out over another.
"""

import math
import struct
import wave

RATE = 44100
TARGET_LOUDNESS = 0.27  # about -11.5 dBFS
PEAK = 0.7


class Noise:
    def __init__(self, seed):
        self.s = seed & 0x7FFFFFFF

    def __call__(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.s / 0x3FFFFFFF) - 1.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at):
    i0 = int(at * RATE)
    if len(dst) < i0 + len(src):
        dst.extend([0.0] * (i0 + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[i0 + i] += v


def lowpass(x, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def fade_edges(x, ms=3):
    n = min(len(x) // 2, int(RATE * ms / 1000))
    for i in range(n):
        g = i / n
        x[i] *= g
        x[-1 - i] *= g
    return x


def tone(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=0.2, vibrato=0.0, glide=0.0):
    """Additive tone: partials are (frequency ratio, amplitude); each decays faster the higher it is."""
    n = int(seconds * RATE)
    out = []
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        f = freq * (1 + glide * t) * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        v = 0.0
        for k, (ratio, amp) in enumerate(partials):
            if f * ratio > 9000:  # keep the chimes soft: no piercing overtones
                continue
            phases[k] += 2 * math.pi * f * ratio / RATE
            v += amp * math.sin(phases[k]) * math.exp(-t / (decay / (1 + 0.35 * (ratio - 1))))
        out.append(v * env)
    release = min(n // 3, int(0.03 * RATE))  # end every tone with a short fade, never a click
    for i in range(release):
        out[n - 1 - i] *= i / release
    return out


BELL = ((1, 1.0), (2, 0.45), (3, 0.18), (4.2, 0.08))
MARIMBA = ((1, 1.0), (3.98, 0.22), (9.1, 0.04))


def momentary_rms(x, window=0.05):
    """The loudest 50 ms of the sound (RMS), a stand-in for momentary loudness."""
    n = max(1, int(window * RATE))
    hop = max(1, n // 5)
    best = 0.0
    acc = sum(v * v for v in x[:n])
    best = acc
    for start in range(hop, max(1, len(x) - n), hop):
        acc = sum(v * v for v in x[start:start + n])
        best = max(best, acc)
    return math.sqrt(best / n)


def normalise(x):
    """Scale every sound to the same loudness, never letting a peak pass PEAK.

    Loudness here is the geometric mean of the loudest 50 ms (RMS) and the peak:
    RMS alone would blow short clicks up to harsh peaks, the peak alone would leave
    the sustained chimes too quiet beside them.
    """
    x = fade_edges(list(x))
    peak = max(abs(v) for v in x) or 1.0
    loudness = math.sqrt((momentary_rms(x) or peak) * peak)
    g = min(TARGET_LOUDNESS / loudness, PEAK / peak)
    return [v * g for v in x]


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
        w.writeframes(frames)


# --- the effects ------------------------------------------------------------------------


def card_flick(noise, length=0.05, bright=1.0):
    n = int(length * RATE)
    raw = [noise() * math.exp(-i / (RATE * 0.009)) for i in range(n)]
    body = lowpass(bandpass(raw, 900, 5200 * bright), 7000)
    thump = [0.35 * math.sin(2 * math.pi * 140 * i / RATE) * math.exp(-i / (RATE * 0.012)) for i in range(n)]
    return [a + b for a, b in zip(body, thump)]


def deal():
    """A looping riffle of cards: soft flicks every 70 ms, none crossing the loop point."""
    noise = Noise(11)
    length = 1.12
    out = silence(length)
    t, k = 0.01, 0
    while t < length - 0.06:
        g = 0.75 + 0.25 * ((k * 7) % 5) / 4
        mix(out, [v * g for v in card_flick(noise, 0.05, 0.8 + 0.1 * (k % 3))], t)
        t += 0.07 + 0.006 * ((k * 3) % 4 - 1.5)
        k += 1
    return out[: int(length * RATE)]


def flingcard():
    return card_flick(Noise(21), 0.12, 1.1)


def card_serve():
    """A short swish: noise whose brightness rises and falls."""
    noise = Noise(31)
    n = int(0.28 * RATE)
    out, y = [], 0.0
    for i in range(n):
        t = i / n
        cutoff = 600 + 4200 * math.sin(math.pi * t) ** 1.5
        a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        y += a * (noise() - y)
        out.append(y * math.sin(math.pi * t) ** 2)
    return highpass(out, 300)


PENTATONIC = [523.25, 587.33, 659.26, 783.99, 880.00, 1046.50, 1174.66, 1318.51, 1567.98, 1760.00]


def score(i):
    f = PENTATONIC[i]
    a = tone(f, 0.5, MARIMBA, attack=0.002, decay=0.22)
    b = tone(f * 2, 0.5, ((1, 0.25),), attack=0.002, decay=0.09)
    return [x + y for x, y in zip(a, b)]


def error():
    out = silence(0.34)
    for at, f in ((0.0, 220.0), (0.13, 174.61)):
        t = tone(f, 0.18, ((1, 1.0), (3, 0.12), (5, 0.04)), attack=0.006, decay=0.09)
        mix(out, lowpass(t, 1800), at)
    return out


def click():
    n = int(0.09 * RATE)
    out, ph = [], 0.0
    noise = Noise(41)
    for i in range(n):
        t = i / RATE
        f = 1300 - 5000 * t
        ph += 2 * math.pi * max(f, 500) / RATE
        out.append(math.sin(ph) * math.exp(-t / 0.018) + 0.15 * noise() * math.exp(-t / 0.002))
    return out


def crown_appear():
    out = silence(1.4)
    notes = [1046.50, 1318.51, 1567.98, 2093.00, 2637.02]
    for k, f in enumerate(notes):
        mix(out, [v * 0.8 for v in tone(f, 0.9, BELL, attack=0.003, decay=0.35)], 0.07 * k)
    noise = Noise(51)
    for k in range(14):
        f = 2600 + (abs(noise()) * 2400)
        at = 0.25 + 0.07 * k
        mix(out, [v * 0.18 for v in tone(f, 0.25, ((1, 1.0),), attack=0.002, decay=0.06)], at)
    return out


def trophy_earned():
    brass = tuple((n, 1.0 / n) for n in range(1, 8))
    out = silence(1.9)
    # a short pickup chord then the long tonic, brass-like, softened by a low-pass
    for f in (392.00, 493.88, 587.33):
        mix(out, tone(f, 0.22, brass, attack=0.02, decay=0.5, vibrato=0.003), 0.0)
    for f in (523.25, 659.26, 783.99, 1046.50):
        mix(out, tone(f, 1.5, brass, attack=0.03, decay=0.8, vibrato=0.004), 0.24)
    out = lowpass(out, 3200)
    for k, f in enumerate((2093.00, 2637.02, 3135.96)):
        mix(out, [v * 0.25 for v in tone(f, 0.6, BELL, attack=0.002, decay=0.25)], 0.3 + 0.09 * k)
    return out


def effects():
    """Yield (file name under music/, samples) for every sound the game plays."""
    yield "deal", deal()
    yield "flingcard1", flingcard()
    yield "card_serve", card_serve()
    for i in range(10):
        yield f"score{i + 1}", score(i)
    yield "error", error()
    yield "illegal", click()
    yield "crown_appear", crown_appear()
    yield "trophy_earned", trophy_earned()
