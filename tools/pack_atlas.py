#!/usr/bin/python3
"""Packs every SVG of a folder into one sprite atlas: a PNG page and its texture-packer plist.

Usage: pack_atlas.py SVG_DIR OUT.plist

Frames are named after their SVG file with ".png" ("round_corner.svg" -> "round_corner.png"),
rasterised at the size the SVG declares, never trimmed or rotated. Each frame gets EXTRUDE pixels
of its own edge copied around it and PADDING empty pixels between neighbours, so linear filtering
never reaches into another frame. The page is the smallest shelf packing found over a range of
widths; its sides are multiples of 4 and at most 4096 (GLES2 takes non-power-of-two textures with
clamp-to-edge and no mipmaps).
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

EXTRUDE = 2
PADDING = 2
MAX_SIDE = 4096


def load_frames(svg_dir):
    names = sorted(n for n in os.listdir(svg_dir) if n.endswith(".svg"))
    if not names:
        assetlib.fail("no SVG files in %s" % svg_dir)
    frames = []
    for n in names:
        img = assetlib.bleed_colour(assetlib.rasterise(os.path.join(svg_dir, n)))
        frames.append((n[:-4] + ".png", img))
    return frames


def shelf_pack(sizes, page_width):
    """Places boxes (w, h) on shelves, tallest first. Returns positions by index and page height."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    pos = {}
    x = y = PADDING
    shelf_h = 0
    for i in order:
        w, h = sizes[i]
        if w + 2 * PADDING > page_width:
            return None, None
        if x + w + PADDING > page_width:
            x = PADDING
            y += shelf_h + PADDING
            shelf_h = 0
        pos[i] = (x, y)
        x += w + PADDING
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h + PADDING


def round4(v):
    return (v + 3) // 4 * 4


def best_layout(sizes):
    widest = max(w for w, _ in sizes) + 2 * PADDING
    best = None
    for width in range(round4(widest), MAX_SIDE + 1, 16):
        pos, height = shelf_pack(sizes, width)
        if pos is None:
            continue
        height = round4(height)
        if height > MAX_SIDE:
            continue
        # Smallest area first, then the squarer page, then the narrower one.
        key = (width * height, abs(width - height), width)
        if best is None or key < best[0]:
            best = (key, width, height, pos)
    if best is None:
        assetlib.fail("frames do not fit on a %d x %d page" % (MAX_SIDE, MAX_SIDE))
    return best[1], best[2], best[3]


def extrude(page, img, x, y):
    """Pastes img at (x, y) and repeats its outermost rows and columns EXTRUDE pixels outwards."""
    w, h = img.size
    page.paste(img, (x, y))
    for k in range(1, EXTRUDE + 1):
        page.paste(img.crop((0, 0, w, 1)), (x, y - k))
        page.paste(img.crop((0, h - 1, w, h)), (x, y + h - 1 + k))
    tall = page.crop((x, y - EXTRUDE, x + w, y + h + EXTRUDE))
    for k in range(1, EXTRUDE + 1):
        page.paste(tall.crop((0, 0, 1, tall.size[1])), (x - k, y - EXTRUDE))
        page.paste(tall.crop((w - 1, 0, w, tall.size[1])), (x + w - 1 + k, y - EXTRUDE))


def main():
    if len(sys.argv) != 3:
        assetlib.fail("usage: pack_atlas.py SVG_DIR OUT.plist")
    svg_dir, out_plist = sys.argv[1], sys.argv[2]
    if not out_plist.endswith(".plist"):
        assetlib.fail("the atlas description must end in .plist: %s" % out_plist)
    texture_name = os.path.basename(out_plist)[:-len(".plist")] + ".png"
    out_png = os.path.join(os.path.dirname(out_plist), texture_name)

    frames = load_frames(svg_dir)
    boxes = [(img.size[0] + 2 * EXTRUDE, img.size[1] + 2 * EXTRUDE) for _, img in frames]
    width, height, pos = best_layout(boxes)

    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    entries = {}
    for i, (name, img) in enumerate(frames):
        bx, by = pos[i]
        x, y = bx + EXTRUDE, by + EXTRUDE
        extrude(page, img, x, y)
        w, h = img.size
        entries[name] = {
            "aliases": [],
            "spriteOffset": "{0,0}",
            "spriteSize": "{%d,%d}" % (w, h),
            "spriteSourceSize": "{%d,%d}" % (w, h),
            "textureRect": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "textureRotated": False,
        }

    root = {
        "frames": entries,
        "metadata": {
            "format": 3,
            "pixelFormat": "RGBA8888",
            "premultiplyAlpha": False,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % (width, height),
            "smartupdate": "",
            "textureFileName": texture_name,
        },
    }
    os.makedirs(os.path.dirname(out_plist) or ".", exist_ok=True)
    assetlib.write_if_changed(out_png, assetlib.png_bytes(page, smallest=True))
    assetlib.write_if_changed(out_plist, assetlib.plist_bytes(root))
    print("%s: %d frames on %d x %d" % (out_plist, len(frames), width, height))


if __name__ == "__main__":
    main()
