#!/usr/bin/python3
"""Builds the text tables strings/gameinfo_<lang>.plist from art/strings/<lang>.json.

Usage: make_strings.py SRC_DIR OUT_DIR

The game's text manager turns every backslash of a table into a line break and every "#" into a
tab, so a line break of the source is written as a backslash, and a source text holding "#", a
backslash or a tab is refused. Every language must have exactly the keys of keys.json; a
"format_" template must hold exactly the conversions its caller fills (%d for an int, %s for a
text, %% for a percent sign) and, filled with wide values, fit the caller's buffer; a plain text
holds no "%" at all.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

LANGUAGES = ["en", "zh", "sp", "ar"]
CONVERSION = re.compile(r"%(.)")
WIDE_INT = "-2000000"   # wider than any amount the game passes
WIDE_TEXT = "512N"      # the widest tile label


def conversions(text):
    """The conversions of a template in order, or None when it holds an unknown one."""
    found = []
    for m in CONVERSION.finditer(text.replace("%%", "")):
        if m.group(1) not in "ds":
            return None
        found.append(m.group(1))
    if text.replace("%%", "").endswith("%"):
        return None
    return "".join(found)


def check_text(lang, key, text, usage):
    problems = []
    for bad, name in (("#", "'#'"), ("\\", "a backslash"), ("\t", "a tab"), ("\r", "a carriage return")):
        if bad in text:
            problems.append("holds %s" % name)
    if text != text.strip():
        problems.append("has leading or trailing blanks")
    if not text:
        problems.append("is empty")
    if usage is None:
        if "%" in text:
            problems.append("is a plain text but holds '%'")
    else:
        conv = conversions(text)
        if conv != usage["args"]:
            problems.append("takes %r, its caller passes %r" % (conv, usage["args"]))
        else:
            filled = text.replace("%%", "\0")
            for c in conv:
                filled = filled.replace("%" + c, WIDE_INT if c == "d" else WIDE_TEXT, 1)
            filled = filled.replace("\0", "%")
            if len(filled.encode("utf-8")) > usage["buffer"] - 1:
                problems.append("filled, it is longer than the %d-byte buffer" % usage["buffer"])
    return ["%s %s: %s" % (lang, key, p) for p in problems]


def main():
    if len(sys.argv) != 3:
        assetlib.fail("usage: make_strings.py SRC_DIR OUT_DIR")
    src, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(src, "keys.json"), encoding="utf-8") as f:
        keys = json.load(f)
    formats = keys["format"]
    wanted = set(formats) | set(keys["text"])
    problems = []
    tables = {}
    for lang in LANGUAGES:
        with open(os.path.join(src, lang + ".json"), encoding="utf-8") as f:
            table = json.load(f)
        for k in sorted(wanted - set(table)):
            problems.append("%s: missing %s" % (lang, k))
        for k in sorted(set(table) - wanted):
            problems.append("%s: unknown key %s" % (lang, k))
        for k in sorted(set(table) & wanted):
            problems += check_text(lang, k, table[k], formats.get(k))
        tables[lang] = {k: v.replace("\n", "\\") for k, v in table.items()}
    if problems:
        assetlib.fail("text tables:\n  " + "\n  ".join(problems))
    os.makedirs(out, exist_ok=True)
    for lang, table in tables.items():
        path = os.path.join(out, "gameinfo_%s.plist" % lang)
        assetlib.write_if_changed(path, assetlib.plist_bytes(table))
        print("%s: %d texts" % (path, len(table)))


if __name__ == "__main__":
    main()
