#!/usr/bin/python3
"""Makes the web page's app icons from art/: the icon picture with the menu's crown on it, as
the square pictures a launcher may mask (maskable) and, with rounded corners, the ones shown as
they are. Usage: make_icons.py ICON.svg CROWN.svg OUT_DIR"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

SIZE = 512
CROWN_WIDTH = 170          # on the 512 picture, above the tiles
CROWN_BOTTOM = 186
CORNER = 0.18              # of the side, for the pictures shown unmasked
# file name -> (side in pixels, masked by the launcher)
OUTPUTS = {
    "icon-192.png": (192, False),
    "icon-512.png": (512, False),
    "icon-maskable-192.png": (192, True),
    "icon-maskable-512.png": (512, True),
    "apple-touch-icon.png": (180, True),   # iOS rounds it itself
}


def picture(icon_svg, crown_svg):
    img = assetlib.rasterise(icon_svg, SIZE, SIZE)
    crown = assetlib.rasterise(crown_svg, CROWN_WIDTH)
    img.alpha_composite(crown, ((SIZE - crown.width) // 2, CROWN_BOTTOM - crown.height))
    return img


def rounded(img):
    # Drawn at four times the size and brought down, for smooth corners.
    big = SIZE * 4
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, big - 1, big - 1), radius=int(big * CORNER), fill=255)
    out = img.copy()
    out.putalpha(mask.resize((SIZE, SIZE), Image.LANCZOS))
    return out


def main():
    if len(sys.argv) != 4:
        assetlib.fail("usage: make_icons.py ICON.svg CROWN.svg OUT_DIR")
    full = picture(sys.argv[1], sys.argv[2])
    shaped = rounded(full)
    os.makedirs(sys.argv[3], exist_ok=True)
    for name, (side, masked) in OUTPUTS.items():
        img = full if masked else shaped
        if side != SIZE:
            img = img.resize((side, side), Image.LANCZOS)
        if masked:
            img = img.convert("RGB")
        assetlib.write_if_changed(os.path.join(sys.argv[3], name), assetlib.png_bytes(img))


if __name__ == "__main__":
    main()
