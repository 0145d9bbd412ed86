#!/usr/bin/python3
"""Cuts each atlas down to the frames the web page's first screen draws.

Usage: make_first_pictures.py LIST ASSETS_DIR OUT_DIR

LIST names frames by atlas ("res/tilefuse.plist round_corner.png" a line; # starts a comment).
For each atlas named, OUT_DIR gets a PNG of the atlas's own name and size that holds those frames
exactly as the atlas does, with the pixels the packer extruded around them, and is transparent
everywhere else; the web page's package carries it in place of the whole atlas, which follows
after the first frame. Frames and the plist stay the atlas's own.
"""

import os
import plistlib
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402
from pack_atlas import EXTRUDE  # noqa: E402


def read_list(path):
    wanted = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2:
                assetlib.fail("%s:%d: expected 'ATLAS.plist FRAME.png', got %r" % (path, number, line))
            wanted.setdefault(parts[0], []).append(parts[1])
    return wanted


def rect_of(text):
    x, y, w, h = (int(v) for v in re.findall(r"-?\d+", text))
    return x, y, w, h


def first_part(plist_path, frames):
    with open(plist_path, "rb") as f:
        root = plistlib.load(f)
    whole = Image.open(os.path.join(os.path.dirname(plist_path), root["metadata"]["textureFileName"]))
    whole = whole.convert("RGBA")
    part = Image.new("RGBA", whole.size, (0, 0, 0, 0))
    for name in frames:
        entry = root["frames"].get(name)
        if entry is None:
            assetlib.fail("%s has no frame %s" % (plist_path, name))
        x, y, w, h = rect_of(entry["textureRect"])
        if entry.get("textureRotated"):
            w, h = h, w
        box = (max(0, x - EXTRUDE), max(0, y - EXTRUDE), min(whole.size[0], x + w + EXTRUDE),
               min(whole.size[1], y + h + EXTRUDE))
        part.paste(whole.crop(box), box[:2])
    return root["metadata"]["textureFileName"], part


def main():
    if len(sys.argv) != 4:
        assetlib.fail("usage: make_first_pictures.py LIST ASSETS_DIR OUT_DIR")
    list_path, assets, out = sys.argv[1:]
    for plist, frames in sorted(read_list(list_path).items()):
        picture, part = first_part(os.path.join(assets, plist), frames)
        target = os.path.join(out, os.path.dirname(plist), picture)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        data = assetlib.png_bytes(part, smallest=True)
        assetlib.write_if_changed(target, data)
        print("%s: %d frames of %s, %d bytes" % (target, len(frames), plist, len(data)))


if __name__ == "__main__":
    main()
