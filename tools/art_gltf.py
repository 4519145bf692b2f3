"""Low-poly shapes and a glTF 2.0 writer for the game's models.

A model is a list of parts (boxes, cylinders, cones, spheres), each with a
palette colour and an optional glow. Parts of the same colour become one glTF
primitive with its own material (baseColorFactor, emissiveFactor), so a model
costs one draw per colour. The file is self-contained: its buffer is embedded
as a base64 data URI, and the same parts always give the same bytes.

Parts are built in the game's frame (+x right, +y up, +z ahead). glTF's frame
is right-handed, and the game's loader mirrors z on the way in, so the writer
mirrors z on the way out and turns each triangle round to keep faces outward.
"""

import base64
import json
import math
import struct


def _rot_y(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (c * v[0] + s * v[2], v[1], -s * v[0] + c * v[2])


def _rot_x(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (v[0], c * v[1] - s * v[2], s * v[1] + c * v[2])


def _rot_z(v, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (c * v[0] - s * v[1], s * v[0] + c * v[1], v[2])


class Part:
    """Triangles (as vertex triples with normals) in a colour."""

    def __init__(self, color, glow=0.0):
        self.color = color
        self.glow = glow
        self.tris = []  # [(p, n), (p, n), (p, n)]

    def turned(self, x=0, y=0, z=0):
        """Rotated about the model origin: Z, then X, then Y, like scene rotations."""
        def t(v):
            return _rot_y(_rot_x(_rot_z(v, z), x), y)
        out = Part(self.color, self.glow)
        out.tris = [[(t(p), t(n)) for p, n in tri] for tri in self.tris]
        return out

    def moved(self, offset):
        out = Part(self.color, self.glow)
        out.tris = [[(tuple(p[i] + offset[i] for i in range(3)), n) for p, n in tri] for tri in self.tris]
        return out


def _quad(part, a, b, c, d, n):
    part.tris.append([(a, n), (b, n), (c, n)])
    part.tris.append([(a, n), (c, n), (d, n)])


def box(color, size, center=(0, 0, 0), glow=0.0):
    sx, sy, sz = (s / 2 for s in size)
    cx, cy, cz = center
    p = Part(color, glow)

    def v(x, y, z):
        return (cx + x * sx, cy + y * sy, cz + z * sz)

    _quad(p, v(1, -1, -1), v(1, 1, -1), v(1, 1, 1), v(1, -1, 1), (1, 0, 0))
    _quad(p, v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), v(-1, -1, -1), (-1, 0, 0))
    _quad(p, v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1), (0, 1, 0))
    _quad(p, v(-1, -1, 1), v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), (0, -1, 0))
    _quad(p, v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), (0, 0, 1))
    _quad(p, v(1, -1, -1), v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), (0, 0, -1))
    return p


def _axis_frame(axis):
    """Maps a shape built along +y onto the given axis."""
    if axis == "y":
        return lambda v: v
    if axis == "z":
        return lambda v: (v[0], -v[2], v[1])
    return lambda v: (v[1], -v[0], v[2])  # x


def cone(color, r0, r1, length, center=(0, 0, 0), axis="y", segments=10, glow=0.0):
    """A frustum from radius r0 at -length/2 to r1 at +length/2 (r1 = 0: a cone;
    r0 = r1: a cylinder), capped at both ends."""
    f = _axis_frame(axis)
    p = Part(color, glow)
    h = length / 2
    slope = (r0 - r1) / length if length else 0

    def at(v):
        w = f(v)
        return (w[0] + center[0], w[1] + center[1], w[2] + center[2])

    for i in range(segments):
        a0 = 2 * math.pi * i / segments
        a1 = 2 * math.pi * (i + 1) / segments
        am = (a0 + a1) / 2
        n = f(_norm((math.sin(am), slope, math.cos(am))))
        b0 = (r0 * math.sin(a0), -h, r0 * math.cos(a0))
        b1 = (r0 * math.sin(a1), -h, r0 * math.cos(a1))
        t0 = (r1 * math.sin(a0), h, r1 * math.cos(a0))
        t1 = (r1 * math.sin(a1), h, r1 * math.cos(a1))
        if r1 > 0:
            _quad(p, at(b0), at(b1), at(t1), at(t0), n)
            p.tris.append([(at((0, h, 0)), f((0, 1, 0))), (at(t0), f((0, 1, 0))), (at(t1), f((0, 1, 0)))])
        else:
            p.tris.append([(at(b0), n), (at(b1), n), (at(t0), n)])
        if r0 > 0:
            p.tris.append([(at((0, -h, 0)), f((0, -1, 0))), (at(b1), f((0, -1, 0))), (at(b0), f((0, -1, 0)))])
    return p


def cylinder(color, radius, length, center=(0, 0, 0), axis="y", segments=10, glow=0.0):
    return cone(color, radius, radius, length, center, axis, segments, glow)


def sphere(color, radius, center=(0, 0, 0), rings=6, segments=10, glow=0.0, squash=(1, 1, 1)):
    p = Part(color, glow)

    def pt(i, j):
        th = math.pi * i / rings
        ph = 2 * math.pi * j / segments
        n = (math.sin(th) * math.sin(ph), math.cos(th), math.sin(th) * math.cos(ph))
        pos = tuple(center[k] + n[k] * radius * squash[k] for k in range(3))
        return pos, _norm(tuple(n[k] / squash[k] for k in range(3)))

    for i in range(rings):
        for j in range(segments):
            a, b, c, d = pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)
            if i > 0:
                p.tris.append([a, b, d])
            if i < rings - 1:
                p.tris.append([b, c, d])
    return p


def _norm(v):
    m = math.sqrt(sum(x * x for x in v)) or 1.0
    return tuple(x / m for x in v)


def _flip(v):
    return (v[0], v[1], -v[2])


def _color(hexcode):
    h = hexcode.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)]


def triangle_count(parts):
    return sum(len(p.tris) for p in parts)


def gltf(parts, palette):
    """The glTF document (a dict) of a model: one primitive per colour and glow."""
    groups = {}
    for part in parts:
        groups.setdefault((part.color, part.glow), []).extend(part.tris)
    blob = bytearray()
    accessors, views, materials, primitives = [], [], [], []
    for (color, glow), tris in groups.items():
        mirrored = [[(_flip(p), _flip(n)) for p, n in (tri[0], tri[2], tri[1])] for tri in tris]
        positions = [p for tri in mirrored for p, _ in tri]
        normals = [n for tri in mirrored for _, n in tri]
        start = len(blob)
        for v in positions:
            blob += struct.pack("<3f", *v)
        pos_view = len(views)
        views.append({"buffer": 0, "byteOffset": start, "byteLength": len(blob) - start, "target": 34962})
        start = len(blob)
        for v in normals:
            blob += struct.pack("<3f", *v)
        views.append({"buffer": 0, "byteOffset": start, "byteLength": len(blob) - start, "target": 34962})
        lo = [round(min(v[i] for v in positions), 5) for i in range(3)]
        hi = [round(max(v[i] for v in positions), 5) for i in range(3)]
        accessors.append({"bufferView": pos_view, "componentType": 5126, "count": len(positions), "type": "VEC3",
                          "min": lo, "max": hi})
        accessors.append({"bufferView": pos_view + 1, "componentType": 5126, "count": len(normals), "type": "VEC3"})
        rgb = _color(palette[color])
        material = {"name": color, "pbrMetallicRoughness": {"baseColorFactor": rgb + [1.0], "metallicFactor": 0.0,
                                                              "roughnessFactor": 0.8}}
        if glow:
            material["emissiveFactor"] = [round(c * glow, 4) for c in rgb]
        materials.append(material)
        primitives.append({"attributes": {"POSITION": len(accessors) - 2, "NORMAL": len(accessors) - 1},
                           "material": len(materials) - 1, "mode": 4})
    uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode("ascii")
    return {
        "asset": {"version": "2.0", "generator": "Duskmere tools/make_art.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": primitives}], "materials": materials, "accessors": accessors,
        "bufferViews": views, "buffers": [{"byteLength": len(blob), "uri": uri}],
    }


def write(path, parts, palette):
    with open(path, "w") as f:
        json.dump(gltf(parts, palette), f, separators=(",", ":"))
        f.write("\n")
