#!/usr/bin/python3
"""Draws every model in content/models on one contact sheet (a PNG), three
quarters from the front, flat-shaded, so the art can be checked without the game:
  tools/model_sheet.py OUT.png [NAME ...]
A painter's sort is enough for these small convex-part models.
"""

import base64
import json
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS = os.path.join(ROOT, "content", "models")
CELL = 200
LIGHT = (0.4, 0.8, -0.45)


def load(path):
    with open(path) as f:
        doc = json.load(f)
    blob = base64.b64decode(doc["buffers"][0]["uri"].split(",", 1)[1])

    def vectors(index):
        acc = doc["accessors"][index]
        view = doc["bufferViews"][acc["bufferView"]]
        start = view["byteOffset"]
        return [struct.unpack_from("<3f", blob, start + 12 * i) for i in range(acc["count"])]

    tris = []
    for prim in doc["meshes"][0]["primitives"]:
        mat = doc["materials"][prim["material"]]
        color = mat["pbrMetallicRoughness"]["baseColorFactor"][:3]
        glow = sum(mat.get("emissiveFactor", [0, 0, 0])) > 0
        pos = vectors(prim["attributes"]["POSITION"])
        nor = vectors(prim["attributes"]["NORMAL"])
        for i in range(0, len(pos), 3):  # back into the game's frame: z ahead
            tris.append(([(x, y, -z) for x, y, z in pos[i:i + 3]], (nor[i][0], nor[i][1], -nor[i][2]), color, glow))
    return tris


def view(v, yaw=145, pitch=20):
    a, b = math.radians(yaw), math.radians(pitch)
    x = math.cos(a) * v[0] + math.sin(a) * v[2]
    z = -math.sin(a) * v[0] + math.cos(a) * v[2]
    y = math.cos(b) * v[1] - math.sin(b) * z
    z = math.sin(b) * v[1] + math.cos(b) * z
    return x, y, z


def draw(tris, size=CELL):
    img = Image.new("RGB", (size, size), (34, 38, 48))
    d = ImageDraw.Draw(img)
    pts = [view(p) for t in tris for p in t[0]]
    if not pts:
        return img
    lo = [min(p[i] for p in pts) for i in range(2)]
    hi = [max(p[i] for p in pts) for i in range(2)]
    scale = 0.8 * size / max(hi[0] - lo[0], hi[1] - lo[1], 1e-3)
    mid = [(lo[i] + hi[i]) / 2 for i in range(2)]
    faces = []
    for ps, n, color, glow in tris:
        vs = [view(p) for p in ps]
        vn = view(n)
        if vn[2] > 0.01:  # faces away from the viewer (who looks along +z)
            continue
        shade = 1.0 if glow else 0.35 + 0.65 * max(0.0, -(n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2]))
        rgb = tuple(int(255 * min(1.0, c * shade)) for c in color)
        poly = [(size / 2 + (v[0] - mid[0]) * scale, size / 2 - (v[1] - mid[1]) * scale) for v in vs]
        faces.append((sum(v[2] for v in vs) / 3, poly, rgb))
    for _, poly, rgb in sorted(faces, key=lambda f: -f[0]):
        d.polygon(poly, fill=rgb)
    return img


def main():
    out = sys.argv[1]
    names = sys.argv[2:] or sorted(n[:-5] for n in os.listdir(MODELS) if n.endswith(".gltf"))
    cols = 8
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * CELL, rows * (CELL + 16)), (20, 22, 28))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12)
    for k, name in enumerate(names):
        x, y = (k % cols) * CELL, (k // cols) * (CELL + 16)
        sheet.paste(draw(load(os.path.join(MODELS, name + ".gltf"))), (x, y))
        ImageDraw.Draw(sheet).text((x + 4, y + CELL + 1), name, font=font, fill=(230, 230, 230))
    sheet.save(out)


if __name__ == "__main__":
    main()
