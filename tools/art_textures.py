"""The game's textures, drawn with Pillow: greyscale surface patterns that a
material tints with a palette colour, particle sprites, and the menu's icons.
A seeded generator keeps every run byte-identical.
"""

import math
import random

from PIL import Image, ImageDraw, ImageFilter


def _grey(size, value):
    return Image.new("L", (size, size), value)


def floor_tiles(size=128):
    """Square tiles with dark seams and a lighter bevel: the eye reads distance from them."""
    img = _grey(size, 200)
    d = ImageDraw.Draw(img)
    tile = size // 2
    for y in range(0, size, tile):
        for x in range(0, size, tile):
            d.rectangle([x, y, x + tile - 1, y + tile - 1], fill=210)
            d.line([x + 2, y + 2, x + tile - 3, y + 2], fill=240, width=2)
            d.line([x + 2, y + 2, x + 2, y + tile - 3], fill=240, width=2)
            d.rectangle([x, y, x + tile - 1, y + tile - 1], outline=120, width=2)
    rng = random.Random(7)
    for _ in range(size * 3):
        x, y = rng.randrange(size), rng.randrange(size)
        img.putpixel((x, y), max(0, img.getpixel((x, y)) - rng.randrange(10, 30)))
    return img.convert("RGB")


def wall_panels(size=128):
    """Tall panels with rivets and a dark base strip."""
    img = _grey(size, 185)
    d = ImageDraw.Draw(img)
    w = size // 4
    for x in range(0, size, w):
        d.rectangle([x + 1, 4, x + w - 2, size - 20], fill=200, outline=130, width=2)
        for y in (10, size - 28):
            d.ellipse([x + 5, y - 2, x + 9, y + 2], fill=110)
            d.ellipse([x + w - 10, y - 2, x + w - 6, y + 2], fill=110)
    d.rectangle([0, size - 16, size, size], fill=90)
    return img.convert("RGB")


def lava(size=128):
    """Bright veins in dark crust; the material's emission makes it burn."""
    rng = random.Random(11)
    img = Image.new("L", (size, size), 60)
    d = ImageDraw.Draw(img)
    for _ in range(40):
        x, y, r = rng.randrange(size), rng.randrange(size), rng.randrange(6, 22)
        for dx in (-size, 0, size):
            for dy in (-size, 0, size):
                d.ellipse([x + dx - r, y + dy - r, x + dx + r, y + dy + r], fill=rng.randrange(170, 256))
    img = img.filter(ImageFilter.GaussianBlur(3))
    return img.convert("RGB")


def hazard_stripes(size=64):
    img = _grey(size, 255)
    d = ImageDraw.Draw(img)
    for k in range(-size, size * 2, 16):
        d.polygon([(k, 0), (k + 8, 0), (k + 8 + size, size), (k + size, size)], fill=40)
    return img.convert("RGB")


def soft_dot(size=64):
    """A round glow with a soft edge: the sprite of sparks, flames and flashes."""
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / c
            a = max(0.0, 1.0 - r) ** 1.6
            img.putpixel((x, y), (255, 255, 255, int(255 * a)))
    return img


def smoke_puff(size=64):
    rng = random.Random(5)
    img = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(img)
    for _ in range(9):
        r = rng.randrange(size // 6, size // 3)
        x = size // 2 + rng.randrange(-size // 6, size // 6)
        y = size // 2 + rng.randrange(-size // 6, size // 6)
        d.ellipse([x - r, y - r, x + r, y + r], fill=rng.randrange(120, 220))
    alpha = img.filter(ImageFilter.GaussianBlur(4))
    out = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    out.putalpha(alpha)
    return out


def _icon(size=64):
    return Image.new("RGBA", (size, size), (255, 255, 255, 0))


def star(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    c, ro, ri = size / 2, size * 0.46, size * 0.2
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append((c + r * math.cos(a), c - r * math.sin(a)))
    d.polygon(pts, fill=(255, 255, 255, 255))
    return img


def lock(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([size * 0.2, size * 0.45, size * 0.8, size * 0.9], radius=6, fill=(255, 255, 255, 255))
    d.arc([size * 0.3, size * 0.12, size * 0.7, size * 0.62], 180, 360, fill=(255, 255, 255, 255), width=size // 10)
    d.ellipse([size * 0.45, size * 0.58, size * 0.55, size * 0.68], fill=(0, 0, 0, 0))
    return img


def coin(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    d.ellipse([4, 4, size - 5, size - 5], fill=(255, 255, 255, 255))
    d.ellipse([14, 14, size - 15, size - 15], outline=(0, 0, 0, 90), width=4)
    return img


def heart(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    s = size
    d.ellipse([s * 0.1, s * 0.15, s * 0.52, s * 0.57], fill=(255, 255, 255, 255))
    d.ellipse([s * 0.48, s * 0.15, s * 0.9, s * 0.57], fill=(255, 255, 255, 255))
    d.polygon([(s * 0.12, s * 0.44), (s * 0.88, s * 0.44), (s * 0.5, s * 0.9)], fill=(255, 255, 255, 255))
    return img


def bullet_icon(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    for x in (0.22, 0.42, 0.62):
        d.rectangle([size * x, size * 0.4, size * (x + 0.14), size * 0.88], fill=(255, 255, 255, 255))
        d.pieslice([size * x, size * 0.18, size * (x + 0.14), size * 0.6], 180, 360, fill=(255, 255, 255, 255))
    return img


def grenade_icon(size=64):
    img = _icon(size)
    d = ImageDraw.Draw(img)
    d.ellipse([size * 0.2, size * 0.28, size * 0.8, size * 0.9], fill=(255, 255, 255, 255))
    d.rectangle([size * 0.4, size * 0.12, size * 0.6, size * 0.32], fill=(255, 255, 255, 255))
    return img


def rounded_panel(size=64):
    """A panel with rounded corners and a bright rim, stretched over buttons."""
    img = _icon(size)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, size - 2, size - 2], radius=12, fill=(255, 255, 255, 235),
                        outline=(255, 255, 255, 255), width=3)
    return img


TEXTURES = {
    "floor_tiles": floor_tiles, "wall_panels": wall_panels, "lava": lava, "hazard_stripes": hazard_stripes,
    "soft_dot": soft_dot, "smoke_puff": smoke_puff,
    "star": star, "lock": lock, "coin": coin, "heart": heart, "bullet_icon": bullet_icon,
    "grenade_icon": grenade_icon, "rounded_panel": rounded_panel,
}

# Tinted surfaces and particle sprites; the rest are interface sprites.
SURFACES = ["floor_tiles", "wall_panels", "lava", "hazard_stripes", "soft_dot", "smoke_puff"]
