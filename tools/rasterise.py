#!/usr/bin/python3
"""Rasterises one SVG into a PNG at the size the SVG declares. Usage: rasterise.py IN.svg OUT.png"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402


def main():
    if len(sys.argv) != 3:
        assetlib.fail("usage: rasterise.py IN.svg OUT.png")
    img = assetlib.bleed_colour(assetlib.rasterise(sys.argv[1]))
    os.makedirs(os.path.dirname(sys.argv[2]) or ".", exist_ok=True)
    assetlib.write_if_changed(sys.argv[2], assetlib.png_bytes(img, smallest=True))


if __name__ == "__main__":
    main()
