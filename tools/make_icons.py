#!/usr/bin/python3
"""Renders the app's icon drawing at the sizes the platforms ask for.
Usage: make_icons.py ICON.svg ANDROID_RES_DIR WEB_ICON_DIR
Android's launcher icon: mipmap-{mdpi,hdpi,xhdpi,xxhdpi,xxxhdpi}/ic_launcher.png (48 to 192 px).
The web page's (its manifest names them): icon-192.png and icon-512.png as drawn, and the ones a
launcher masks to its own shape (icon-maskable-192.png, icon-maskable-512.png, and iOS's
apple-touch-icon.png): the drawing's tiles inside the middle circle of 80 %, which no mask
cuts, on a full field."""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

ANDROID_SIZES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}
WEB_SIZES = {"icon-192.png": 192, "icon-512.png": 512}
WEB_MASKABLE_SIZES = {"icon-maskable-192.png": 192, "icon-maskable-512.png": 512, "apple-touch-icon.png": 180}
SAFE_SHARE = 0.88   # the drawing's tiles then keep inside the middle circle of 80 %
# The drawing's field, top to bottom (its "field" gradient), behind a masked icon's edges.
FIELD_TOP = (0x3A, 0x3F, 0x86)
FIELD_BOTTOM = (0x1C, 0x1F, 0x4A)


def field(size, top, bottom):
    """The drawing's gradient running from row `top` to row `bottom`, carried on past both."""
    column = Image.new("RGB", (1, size))
    for y in range(size):
        t = (y - top) / max(1, bottom - top)
        column.putpixel((0, y), tuple(max(0, min(255, round(a + (b - a) * t))) for a, b in zip(FIELD_TOP, FIELD_BOTTOM)))
    return column.resize((size, size), Image.NEAREST)


def masked(svg, size):
    # The drawing on its own field first (its rounded corners filled), then that, made smaller, on
    # the same field carried out to the edges: no seam shows.
    inner = round(size * SAFE_SHARE)
    drawing = field(inner, 0, inner - 1).convert("RGBA")
    drawing.alpha_composite(assetlib.rasterise(svg, inner, inner))
    at = (size - inner) // 2
    img = field(size, at, at + inner - 1)
    img.paste(drawing.convert("RGB"), (at, at))
    return img


def write(path, img):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    assetlib.write_if_changed(path, assetlib.png_bytes(img))


def main():
    if len(sys.argv) != 4:
        assetlib.fail("usage: make_icons.py ICON.svg ANDROID_RES_DIR WEB_ICON_DIR")
    svg, res, web = sys.argv[1], sys.argv[2], sys.argv[3]
    for density, size in ANDROID_SIZES.items():
        write(os.path.join(res, "mipmap-" + density, "ic_launcher.png"), assetlib.rasterise(svg, size, size))
    for name, size in WEB_SIZES.items():
        write(os.path.join(web, name), assetlib.rasterise(svg, size, size))
    for name, size in WEB_MASKABLE_SIZES.items():
        write(os.path.join(web, name), masked(svg, size))


if __name__ == "__main__":
    main()
