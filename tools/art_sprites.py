"""Coloured sprites: the logo, the shop's item pictures and the animated sign
sheet. Letters come from Debian's DejaVu fonts (fonts-dejavu-core)."""

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def _rgb(colors, name, alpha=255):
    h = colors.get(name, name).lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def _font(size):
    return ImageFont.truetype(FONT, size)


def logo(colors):
    img = Image.new("RGBA", (512, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([176, 20, 336, 180], fill=_rgb(colors, "fire"))
    d.rectangle([140, 112, 372, 190], fill=(0, 0, 0, 0))
    for i in range(5):
        d.line([150, 124 + 12 * i, 362, 124 + 12 * i], fill=_rgb(colors, "ui_accent", 200 - 30 * i), width=3)
    d.text((256, 215), "DUSKMERE", font=_font(64), fill=_rgb(colors, "ui_text"), anchor="mm")
    return img


def item_picture(colors, kind, color, accent):
    """A flat picture of a shop item, in its own colours."""
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse([4, 4, 123, 123], fill=(226, 232, 240, 255))  # a light disc: dark items read on dark panels
    c, a = _rgb(colors, color), _rgb(colors, accent)
    if kind == "helmet":
        d.pieslice([20, 24, 108, 112], 180, 360, fill=c)
        d.rectangle([20, 66, 108, 84], fill=c)
        d.rectangle([34, 56, 94, 68], fill=a)
    elif kind == "armour":
        d.polygon([(30, 22), (98, 22), (110, 50), (96, 108), (32, 108), (18, 50)], fill=c)
        d.rectangle([54, 44, 74, 64], fill=a)
    elif kind == "gauntlet":
        d.rounded_rectangle([30, 40, 98, 104], radius=12, fill=c)
        for x in (34, 50, 66, 82):
            d.rounded_rectangle([x, 18, x + 12, 50], radius=5, fill=c)
        d.rectangle([30, 84, 98, 92], fill=a)
    elif kind == "boots":
        d.polygon([(34, 18), (70, 18), (70, 80), (110, 88), (110, 108), (34, 108)], fill=c)
        d.rectangle([34, 92, 110, 100], fill=a)
    else:  # pack
        d.rounded_rectangle([30, 20, 98, 100], radius=14, fill=c)
        d.ellipse([40, 96, 58, 116], fill=a)
        d.ellipse([70, 96, 88, 116], fill=a)
    return img


def sign_sheet(colors, columns=4, rows=2, cell=64):
    """An arrow sweeping toward the exit, one frame per cell, read by the sprite sheet."""
    img = Image.new("RGB", (columns * cell, rows * cell), _rgb(colors, "ink")[:3])
    d = ImageDraw.Draw(img)
    for k in range(columns * rows):
        x0, y0 = (k % columns) * cell, (k // columns) * cell
        shift = int(cell * 0.5 * k / (columns * rows))
        for j in range(3):
            x = x0 + 8 + shift + 14 * j - (cell // 2 if 8 + shift + 14 * j > cell - 20 else 0)
            d.polygon([(x, y0 + 16), (x + 12, y0 + cell // 2), (x, y0 + cell - 16)],
                      fill=_rgb(colors, "exit")[:3])
    return img


def sprites(colors, items):
    out = {"logo": logo(colors), "sign_sheet": sign_sheet(colors)}
    for n, (kind, color, accent) in enumerate(items):
        out["item%d" % n] = item_picture(colors, kind, color, accent)
    return out

