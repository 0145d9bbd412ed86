#!/usr/bin/python3
"""Builds the three fonts of assets/fonts/ from Debian's font packages.

Usage: make_fonts.py STRINGS_DIR EXTRA_CHARS_FILE OUT_DIR

- font_dosis.ttf: Dosis SemiBold (fonts-dosis), its CFF outlines turned into TrueType ones, with
  the few CJK characters of the splash screen added from WenQuanYi Micro Hei, so the splash
  reads in every language.
- font_fzcyt.ttf: WenQuanYi Micro Hei (fonts-wqy-microhei), cut down to ASCII, the Chinese text
  table and the extra characters (splash texts, captions, punctuation).
- arial.ttf: Liberation Sans (fonts-liberation2, metric-compatible with Arial) for Latin, merged
  with Noto Sans Arabic (fonts-noto-core) scaled to the same units, plus the splash characters.

Fonts under the SIL Open Font License may not keep a Reserved Font Name once modified, so every
output carries a family name of its own. Each font's licence texts are written beside it. The
output is checked to cover every character of the tables that use it; fontTools' subsetter and
merger are deterministic, and the head table's time stamps are fixed.
"""

import io
import json
import os
import sys

from fontTools import subset
from fontTools.merge import Merger
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.scaleUpem import scale_upem

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

DOSIS = "/usr/share/fonts/opentype/dosis/Dosis-SemiBold.otf"
WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
NOTO_ARABIC = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
DOC = "/usr/share/doc/%s/copyright"

# 2015-01-01, a fixed date for head.created / head.modified (seconds since 1904).
FIXED_TIME = 3503520000

LATIN = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x2010, 0x2028)) \
    | set(range(0x2030, 0x203B)) | {0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x221E,
                                     0x00D7, 0x00F7, 0x2212, 0x2264, 0x2265, 0xFFFD}
ARABIC = set(range(0x0600, 0x0700)) | set(range(0x0750, 0x0780)) | set(range(0xFB50, 0xFE00)) \
    | set(range(0xFE70, 0xFF00)) | set(range(0x200C, 0x2010))


def chars_of(texts):
    return {ord(c) for t in texts for c in t if c not in "\n"}


def load_tables(strings_dir):
    tables = {}
    for lang in ("en", "zh", "sp", "ar"):
        with open(os.path.join(strings_dir, lang + ".json"), encoding="utf-8") as f:
            tables[lang] = json.load(f)
    return tables


def cut(path, unicodes, font_number=0, keep_layout=True):
    """A subset of a font: only the given characters (and what their layout rules reach)."""
    opts = subset.Options()
    opts.font_number = font_number
    opts.hinting = False            # the rasteriser hints itself; old hint programs do not merge
    opts.desubroutinize = True
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.drop_tables += ["kern", "FFTM", "DSIG", "vhea", "vmtx", "VORG"]
    if keep_layout:
        opts.layout_features = ["*"]
    else:
        opts.layout_features = []
    font = subset.load_font(path, opts)
    sub = subset.Subsetter(options=opts)
    sub.populate(unicodes=sorted(unicodes))
    sub.subset(font)
    return font


def cff_to_glyf(font):
    """Turns CFF (cubic) outlines into TrueType (quadratic) ones, so the file is a real .ttf."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    for name in order:
        glyf.glyphs[name].recalcBounds(glyf)
    del font["CFF "]
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements", "maxPoints", "maxContours", "maxCompositePoints",
                  "maxCompositeContours", "maxComponentDepth"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.numGlyphs = len(order)
    font["maxp"] = maxp
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"
    # Recompute bounding boxes and maxp from the new outlines.
    font.recalcBBoxes = True
    data = io.BytesIO()
    font.save(data)
    data.seek(0)
    return TTFont(data)


def reload(font):
    data = io.BytesIO()
    font.save(data)
    data.seek(0)
    return TTFont(data)


def merged(fonts):
    """Merges fonts of the same units per em; the first one's names win. The line metrics are the
    largest of them all (the merger's rule); set_line_metrics() chooses others."""
    files = []
    for f in fonts:
        data = io.BytesIO()
        f.save(data)
        data.seek(0)
        files.append(data)
    return reload(Merger().merge(files))


def set_line_metrics(font, ascent, descent):
    """Ascent and descent in em, the same in every table a renderer may read, with no line gap."""
    upem = font["head"].unitsPerEm
    up, down = round(ascent * upem), round(descent * upem)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = up, -down, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = up, -down, 0
    os2.usWinAscent, os2.usWinDescent = up, down


def rename(font, family, postscript):
    names = font["name"]
    for rec in list(names.names):
        if rec.nameID in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
            names.removeNames(nameID=rec.nameID)
    for nid, text in ((1, family), (2, "Regular"), (3, postscript + "-Regular"),
                      (4, family + " Regular"), (6, postscript + "-Regular")):
        names.setName(text, nid, 3, 1, 0x409)
        names.setName(text, nid, 1, 0, 0)
    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME
    if "CFF " in font:
        assetlib.fail("%s still has CFF outlines" % family)


def check_cover(font, chars, what):
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if c not in cmap)
    if missing:
        assetlib.fail("%s lacks %s" % (what, " ".join("U+%04X %s" % (c, chr(c)) for c in missing)))


def save(font, path):
    font.recalcTimestamp = False    # keep the fixed time stamps set by rename()
    data = io.BytesIO()
    font.save(data, reorderTables=True)
    assetlib.write_if_changed(path, data.getvalue())
    print("%s: %d glyphs, %d bytes" % (path, len(font.getGlyphOrder()), len(data.getvalue())))


def licence(path, title, sources):
    parts = [title, ""]
    for package, note in sources:
        parts.append("=" * 72)
        parts.append("%s (Debian package %s)" % (note, package))
        parts.append("=" * 72)
        with open(DOC % package, encoding="utf-8") as f:
            parts += [line.rstrip("\n") for line in f if not line.startswith("Format:")]
        parts.append("")
    assetlib.write_if_changed(path, ("\n".join(parts) + "\n").encode("utf-8"))


def main():
    if len(sys.argv) != 4:
        assetlib.fail("usage: make_fonts.py STRINGS_DIR EXTRA_CHARS_FILE OUT_DIR")
    strings_dir, extra_file, out = sys.argv[1:]
    tables = load_tables(strings_dir)
    with open(extra_file, encoding="utf-8") as f:
        extra = chars_of([line for line in f if not line.startswith("#")])
    ascii_chars = set(range(0x20, 0x7F))
    splash = {c for c in extra if c > 0x2E7F}   # the CJK part of the extra characters
    os.makedirs(out, exist_ok=True)

    # Chinese: ASCII, the Chinese table, the splash texts and their punctuation.
    zh_chars = ascii_chars | chars_of(tables["zh"].values()) | extra
    hei = cut(WQY, zh_chars, font_number=0)
    rename(hei, "Vantor Hei", "VantorHei")
    check_cover(hei, zh_chars, "font_fzcyt.ttf")
    save(hei, os.path.join(out, "font_fzcyt.ttf"))
    licence(os.path.join(out, "LICENSE-font_fzcyt.txt"),
            "font_fzcyt.ttf is a subset of WenQuanYi Micro Hei, renamed Vantor Hei.",
            [("fonts-wqy-microhei", "WenQuanYi Micro Hei")])

    # English and tile numbers: Dosis as TrueType, plus the splash characters at its scale.
    en_chars = chars_of(tables["en"].values())
    dosis = cff_to_glyf(cut(DOSIS, LATIN | en_chars))
    splash_1000 = cut(WQY, splash, font_number=0, keep_layout=False)
    scale_upem(splash_1000, dosis["head"].unitsPerEm)
    round_font = merged([dosis, splash_1000])
    rename(round_font, "Vantor Round", "VantorRound")
    check_cover(round_font, en_chars | ascii_chars | splash, "font_dosis.ttf")
    save(round_font, os.path.join(out, "font_dosis.ttf"))
    licence(os.path.join(out, "LICENSE-font_dosis.txt"),
            "font_dosis.ttf is Dosis SemiBold converted to TrueType outlines, with the splash "
            "screen's CJK characters added from WenQuanYi Micro Hei, renamed Vantor Round "
            "(Dosis is a Reserved Font Name).",
            [("fonts-dosis", "Dosis"), ("fonts-wqy-microhei", "WenQuanYi Micro Hei")])

    # Spanish and Arabic: Liberation Sans with Noto Sans Arabic and the splash characters.
    other_chars = chars_of(tables["sp"].values()) | chars_of(tables["ar"].values())
    latin = cut(LIBERATION, LATIN | (other_chars - ARABIC))
    upem = latin["head"].unitsPerEm
    arabic = cut(NOTO_ARABIC, ARABIC & set(TTFont(NOTO_ARABIC).getBestCmap()))
    scale_upem(arabic, upem)
    splash_2048 = cut(WQY, splash, font_number=0, keep_layout=False)
    scale_upem(splash_2048, upem)
    sans = merged([latin, arabic, splash_2048])
    # Noto Sans Arabic's metrics (room for stacked marks, 2.1 em a line) would space Spanish lines
    # twice as far apart as Arial does; the Arabic of the tables reaches 1.0 em above the baseline
    # and 0.63 em below it, which is what a line gets.
    set_line_metrics(sans, 1.0, 0.635)
    rename(sans, "Vantor Sans", "VantorSans")
    check_cover(sans, other_chars | ascii_chars | splash, "arial.ttf")
    save(sans, os.path.join(out, "arial.ttf"))
    licence(os.path.join(out, "LICENSE-arial.txt"),
            "arial.ttf is Liberation Sans (metric-compatible with Arial) merged with Noto Sans "
            "Arabic and the splash screen's CJK characters from WenQuanYi Micro Hei, renamed "
            "Vantor Sans (Liberation is a Reserved Font Name).",
            [("fonts-liberation2", "Liberation Sans"), ("fonts-noto-core", "Noto Sans Arabic"),
             ("fonts-wqy-microhei", "WenQuanYi Micro Hei")])


if __name__ == "__main__":
    main()
