#!/usr/bin/env python3
"""Synthesises every sound clip the content names into content/sounds/<clip>.wav:
16-bit mono PCM at 22050 Hz, made from sine, square and noise voices with simple
envelopes and filters. The same script always writes the same bytes.
Run it after changing a sound: python3 tools/make_sounds.py
"""
import math, os, random, struct, sys, wave

RATE = 22050
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, shape="sine", sweep_to=None, phase=0.0):
    """A voice whose frequency glides linearly from freq to sweep_to."""
    n = int(seconds * RATE)
    out, ph = [], phase
    for i in range(n):
        f = freq if sweep_to is None else freq + (sweep_to - freq) * i / max(1, n - 1)
        ph += TAU * f / RATE
        s = math.sin(ph)
        if shape == "square":
            s = 1.0 if s >= 0 else -1.0
        elif shape == "saw":
            s = 2.0 * ((ph / TAU) % 1.0) - 1.0
        elif shape == "tri":
            s = 2.0 * abs(2.0 * ((ph / TAU) % 1.0) - 1.0) - 1.0
        out.append(s)
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def lowpass(xs, cutoff):
    """One-pole low-pass: takes the hiss off noise for thuds and rumbles."""
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for x in xs:
        y += a * (x - y)
        out.append(y)
    return out


def envelope(xs, attack=0.005, decay=None, hold=0.0):
    """Linear attack, then an exponential decay with time constant `decay`."""
    out = []
    for i, x in enumerate(xs):
        t = i / RATE
        if t < attack:
            g = t / attack
        elif t < attack + hold or decay is None:
            g = 1.0
        else:
            g = math.exp(-(t - attack - hold) / decay)
        out.append(x * g)
    return out


def fade(xs, seconds=0.01):
    """Short fades at both ends so a clip starts and stops without a click."""
    n = min(int(seconds * RATE), len(xs) // 2)
    out = list(xs)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for p, gain in parts:
        for i, x in enumerate(p):
            out[i] += x * gain
    return out


def then(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def normalise(xs, peak=0.8):
    top = max(1e-9, max(abs(x) for x in xs))
    return [x * peak / top for x in xs]


# --- the clips -------------------------------------------------------------------

def shot(freq, length, seed, body):
    crack = envelope(noise(length, seed), 0.001, length / 6)
    thump = envelope(tone(freq, length, "sine", freq / 3), 0.001, length / 4)
    return normalise(mix((crack, 1 - body), (thump, body)))


def explosion(seed, length=1.4):
    boom = envelope(lowpass(noise(length, seed), 300), 0.004, 0.35)
    rumble = envelope(tone(55, length, "sine", 30), 0.01, 0.5)
    return normalise(mix((boom, 1.0), (rumble, 0.6)), 0.9)


def chime(notes, step=0.08, ring=0.35):
    parts = []
    for k, f in enumerate(notes):
        parts.append((then(silence(k * step), envelope(mix((tone(f, ring), 1), (tone(2 * f, ring), 0.3)), 0.003, ring / 3)), 1))
    return normalise(mix(*parts), 0.6)


def looped(xs):
    """A loop whose end meets its start: the last tenth is crossfaded into the first."""
    n = len(xs) // 10
    body = xs[n:]
    for i in range(n):
        g = i / n
        body[len(body) - n + i] = body[len(body) - n + i] * (1 - g) + xs[i] * g
    return body


def music(chords, beat, seed, bass_shape):
    """Chords a bar each, arpeggiated in eighths over a bass note and soft hats."""
    out = []
    rng = random.Random(seed)
    for root, third, fifth in chords:
        bar = silence(beat * 4)
        bass = envelope(tone(root / 2, beat * 4, bass_shape), 0.01, beat * 2)
        arp = []
        for k in range(8):
            f = [root, third, fifth, 2 * root][k % 4] * 2
            arp += envelope(tone(f, beat / 2, "tri"), 0.005, beat / 5)
        hats = []
        for k in range(8):
            hats += envelope(noise(beat / 2, rng.randrange(1 << 30)), 0.001, 0.02)
        bar = mix((bar, 1), (bass, 0.5), (arp, 0.25), (hats, 0.08))
        out += bar
    return looped(normalise(out, 0.5))


def footstep(seed):
    step = envelope(lowpass(noise(0.09, seed), 900), 0.002, 0.025)
    return fade(normalise(then(step, silence(0.26), envelope(lowpass(noise(0.09, seed + 1), 800), 0.002, 0.025), silence(0.26)), 0.5), 0.002)


def clips():
    A, B, C, D, E, F, G = 220.0, 246.94, 261.63, 293.66, 329.63, 349.23, 392.0
    return {
        # Weapons, one shot each, and the weapon sounds around them.
        "pistol_shot": shot(900, 0.18, 1, 0.4),
        "rifle_shot": shot(600, 0.12, 2, 0.5),
        "sniper_shot": shot(300, 0.5, 3, 0.6),
        "grenade_launch": normalise(mix((envelope(lowpass(noise(0.35, 4), 500), 0.002, 0.08), 1),
                                        (envelope(tone(160, 0.35, "sine", 60), 0.002, 0.1), 0.8))),
        "reload": normalise(then(envelope(noise(0.05, 5), 0.001, 0.01), silence(0.15),
                                 envelope(mix((noise(0.06, 6), 0.6), (tone(1800, 0.06, "square"), 0.4)), 0.001, 0.015))),
        "heat_alarm": fade(normalise(then(tone(880, 0.15, "square"), silence(0.05), tone(660, 0.15, "square"),
                                          silence(0.05)), 0.4)),
        # Blasts, hits and deaths.
        "explosion": explosion(7),
        "missile_flight": looped(normalise(mix((lowpass(noise(1.2, 8), 1200), 1), (tone(140, 1.2, "saw"), 0.2)), 0.4)),
        "hit": normalise(mix((envelope(lowpass(noise(0.2, 9), 700), 0.001, 0.05), 1),
                             (envelope(tone(120, 0.2, "sine", 70), 0.001, 0.06), 0.8))),
        "enemy_death": normalise(mix((envelope(tone(500, 0.7, "square", 80), 0.002, 0.25), 0.5),
                                     (envelope(lowpass(noise(0.7, 11), 600), 0.002, 0.2), 0.7))),
        # Pick-ups: rising chimes, health apart from currency and ammunition.
        "pickup_health": chime([C * 2, E * 2, G * 2]),
        "pickup_currency": chime([E * 4, G * 4], 0.06, 0.25),
        # The character, the gaze ring, the level's machinery.
        "footstep": footstep(12),
        "gaze_tick": normalise(envelope(tone(1400, 0.04), 0.001, 0.008), 0.35),
        "gaze_confirm": chime([G * 2, C * 4], 0.05, 0.2),
        "door_open": normalise(mix((envelope(lowpass(noise(1.0, 13), 250), 0.05, 0.5), 1),
                                   (envelope(tone(90, 1.0, "saw", 60), 0.05, 0.5), 0.3)), 0.6),
        "platform_hum": looped(normalise(mix((tone(70, 2.0, "saw"), 0.4), (lowpass(noise(2.0, 14), 200), 1)), 0.35)),
        # Music loops: four bars each.
        "music_menu": music([(A, C, E), (F, A, C * 2), (C, E, G), (G, B, D * 2)], 0.5, 15, "sine"),
        "music_level": music([(A, C, E), (A, C, E), (F, A, C * 2), (G, B, D * 2)], 0.36, 16, "square"),
    }


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    made = clips()
    for name, samples in made.items():
        write(os.path.join(out, name + ".wav"), fade(samples, 0.002))
    print(f"make_sounds: {len(made)} clips in {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
