#!/usr/bin/python3
"""Renders the app's icon drawing at the sizes the platforms ask for.
Usage: make_icons.py ICON.svg ANDROID_RES_DIR
Android's launcher icon: mipmap-{mdpi,hdpi,xhdpi,xxhdpi,xxxhdpi}/ic_launcher.png (48 to 192 px)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

ANDROID_SIZES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


def main():
    if len(sys.argv) != 3:
        assetlib.fail("usage: make_icons.py ICON.svg ANDROID_RES_DIR")
    svg, res = sys.argv[1], sys.argv[2]
    for density, size in ANDROID_SIZES.items():
        img = assetlib.rasterise(svg, size, size)
        out = os.path.join(res, "mipmap-" + density, "ic_launcher.png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        assetlib.write_if_changed(out, assetlib.png_bytes(img))


if __name__ == "__main__":
    main()
