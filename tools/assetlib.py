"""Small helpers shared by the asset tools: rasterising SVG, clean PNG output, plist output."""

import io
import os
import plistlib
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageFilter, ImageMath


def fail(message):
    sys.stderr.write("make-assets: %s\n" % message)
    sys.exit(1)


def rasterise(svg_path, width=None, height=None):
    """Renders an SVG with rsvg-convert at its own size (or the one given) into an RGBA image."""
    cmd = ["rsvg-convert", "--format=png"]
    if width:
        cmd += ["--width=%d" % width]
    if height:
        cmd += ["--height=%d" % height]
    cmd.append(svg_path)
    try:
        png = subprocess.run(cmd, check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as err:
        fail("cannot rasterise %s: %s" % (svg_path, err))
    img = Image.open(io.BytesIO(png))
    img.load()
    return img.convert("RGBA")


def bleed_colour(img, passes=4):
    """Gives fully transparent pixels the colour of their nearest visible neighbours.

    Alpha stays as it is. Without this, linear filtering at a sprite's edge mixes in the black of
    transparent pixels and draws a dark fringe around white art.
    """
    r, g, b, a = img.split()
    filled = [r, g, b]
    cover = a
    for _ in range(passes):
        grow = ImageFilter.BoxBlur(1)
        cover_blur = cover.filter(grow)
        new = []
        for ch in filled:
            weighted = ImageChops.multiply(ch, cover).filter(grow)
            avg = ImageMath.eval("convert(min(w * 255 / max(c, 1), 255), 'L')", w=weighted, c=cover_blur)
            # Keep known colours; take the average only where nothing was known yet.
            known = cover.point(lambda v: 255 if v > 0 else 0)
            new.append(Image.composite(ch, avg, known))
        filled = new
        cover = ImageChops.lighter(cover, cover_blur.point(lambda v: 255 if v > 0 else 0))
    return Image.merge("RGBA", filled + [a])


def png_bytes(img, smallest=False):
    """PNG without ancillary chunks (PIL writes no time stamp), so rebuilding gives the same bytes.

    `smallest` (the files the game ships) recompresses it losslessly with zopflipng: the same
    pixels in fewer bytes, at some seconds a picture.
    """
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    if not smallest:
        return out.getvalue()
    with tempfile.TemporaryDirectory() as work:
        plain, small = os.path.join(work, "in.png"), os.path.join(work, "out.png")
        with open(plain, "wb") as f:
            f.write(out.getvalue())
        try:
            subprocess.run(["zopflipng", "-y", plain, small], check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError) as err:
            fail("cannot recompress a PNG with zopflipng: %s" % err)
        with open(small, "rb") as f:
            return f.read()


def write_if_changed(path, data):
    """Writes only when the content differs, so an unchanged rebuild leaves files untouched."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def plist_bytes(root):
    return plistlib.dumps(root, fmt=plistlib.FMT_XML, sort_keys=True)
