#!/usr/bin/python3
"""Draws every frame of the given atlases on one sheet, so the art can be judged at a glance.

Usage: contact_sheet.py OUT.png ATLAS.plist [ATLAS.plist ...]

Each frame sits in a cell on a mid-dark backdrop (most icons are white), shrunk when it is larger
than the cell, with its name and size beneath. Small frames are also shown tinted with a sample
colour on the right half of their cell, since the game tints many of them.
"""

import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

CELL_W, CELL_H, LABEL_H = 200, 170, 34
COLUMNS = 8
FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
TINT = (59, 198, 181)


def rect_of(text):
    nums = [int(v) for v in re.findall(r"-?\d+", text)]
    return nums[0], nums[1], nums[2], nums[3]


def frames_of(plist_path):
    with open(plist_path, "rb") as f:
        root = plistlib.load(f)
    page = Image.open(os.path.join(os.path.dirname(plist_path), root["metadata"]["textureFileName"]))
    page = page.convert("RGBA")
    atlas = os.path.basename(plist_path)
    for name in sorted(root["frames"]):
        x, y, w, h = rect_of(root["frames"][name]["textureRect"])
        yield atlas, name, page.crop((x, y, x + w, y + h))


def tinted(img, rgb):
    r, g, b, a = img.split()
    r = r.point(lambda v: v * rgb[0] // 255)
    g = g.point(lambda v: v * rgb[1] // 255)
    b = b.point(lambda v: v * rgb[2] // 255)
    return Image.merge("RGBA", (r, g, b, a))


def fit(img, w, h):
    scale = min(1.0, w / img.size[0], h / img.size[1])
    if scale < 1.0:
        size = (max(1, round(img.size[0] * scale)), max(1, round(img.size[1] * scale)))
        img = img.resize(size, Image.LANCZOS)
    return img


def main():
    if len(sys.argv) < 3:
        assetlib.fail("usage: contact_sheet.py OUT.png ATLAS.plist [...]")
    items = [f for p in sys.argv[2:] for f in frames_of(p)]
    rows = (len(items) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGBA", (COLUMNS * CELL_W, rows * (CELL_H + LABEL_H)), (54, 58, 66, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 13)
    for i, (atlas, name, img) in enumerate(items):
        cx, cy = (i % COLUMNS) * CELL_W, (i // COLUMNS) * (CELL_H + LABEL_H)
        shade = (66, 71, 80, 255) if (i + i // COLUMNS) % 2 else (48, 52, 60, 255)
        draw.rectangle((cx, cy, cx + CELL_W - 1, cy + CELL_H + LABEL_H - 1), fill=shade)
        small = img.size[0] <= CELL_W // 2 - 8 and img.size[1] <= CELL_H - 8
        if small:
            views = [img, tinted(img, TINT)]
            slot_w = CELL_W // 2
        else:
            views = [img]
            slot_w = CELL_W
        for k, view in enumerate(views):
            view = fit(view, slot_w - 8, CELL_H - 8)
            px = cx + k * slot_w + (slot_w - view.size[0]) // 2
            py = cy + (CELL_H - view.size[1]) // 2
            sheet.alpha_composite(view, (px, py))
        label = "%s  %dx%d" % (name, img.size[0], img.size[1])
        draw.text((cx + 6, cy + CELL_H + 2), label, font=font, fill=(235, 235, 235, 255))
        draw.text((cx + 6, cy + CELL_H + 17), atlas, font=font, fill=(150, 160, 175, 255))
    assetlib.write_if_changed(sys.argv[1], assetlib.png_bytes(sheet.convert("RGB")))
    print("%s: %d frames" % (sys.argv[1], len(items)))


if __name__ == "__main__":
    main()
