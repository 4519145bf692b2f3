#!/usr/bin/env python3
"""Draws the program's icon: a dusk sky over a still mere, the sun half set on the
horizon and the gaze ring that fills in the menus. Writes install/duskmere.png
(256 x 256, RGBA) with nothing but the standard library; run it after changing the
drawing and commit the picture."""

import math
import pathlib
import struct
import zlib

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges
OUT = pathlib.Path(__file__).resolve().parent.parent / "install" / "duskmere.png"

SKY_TOP = (46, 28, 84)
SKY_LOW = (236, 120, 64)
WATER_TOP = (40, 36, 72)
WATER_LOW = (14, 14, 32)
SUN = (255, 196, 92)
RING = (120, 230, 255)
HORIZON = 0.58     # share of the height
CORNER = 0.18      # corner radius of the rounded square, share of the size


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_rounded_square(x, y):
    r = CORNER
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """Colour (r, g, b, a) at a point of the unit square, y downwards."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0, 0)
    sun_x, sun_r = 0.5, 0.2
    if y < HORIZON:
        c = mix(SKY_TOP, SKY_LOW, (y / HORIZON) ** 1.6)
        if (x - sun_x) ** 2 + (y - HORIZON) ** 2 <= sun_r ** 2:
            c = SUN
    else:
        depth = (y - HORIZON) / (1 - HORIZON)
        c = mix(WATER_TOP, WATER_LOW, depth)
        # The sun's reflection: broken stripes that narrow with depth.
        stripe = math.sin(depth * 46) > 0.1
        half_width = sun_r * (1 - depth * 1.4)
        if stripe and abs(x - sun_x) < half_width and depth < 0.45:
            c = mix(c, SUN, 0.55 * (1 - depth))
    # The gaze ring, three quarters filled, centred a little above the middle.
    rx, ry = x - 0.5, y - 0.5
    dist = math.hypot(rx, ry)
    if 0.29 <= dist <= 0.335:
        angle = (math.atan2(rx, -ry) + 2 * math.pi) % (2 * math.pi)
        if angle <= 1.5 * math.pi:
            c = RING
        else:
            c = mix(c, RING, 0.25)
    if dist <= 0.025:
        c = RING
    return (*c, 255)


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour_at((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
                    # Premultiplied, so transparent samples do not darken the edge.
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(round(acc[i] / acc[3]) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(round(alpha))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b"")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png)
    print(f"make_icon: wrote {OUT}")


if __name__ == "__main__":
    main()
