#!/usr/bin/env python3
"""Prints deb-src entries (deb822) for the machine's binary Debian sources of one release.

Reads /etc/apt/sources.list and /etc/apt/sources.list.d/ (one-line and deb822 forms) and keeps the
entries whose suites belong to the given release (bookworm, bookworm-updates, bookworm-security),
with the same mirror, components and key, so source packages come from where the binaries did.
Usage: debian-source-list.py CODENAME
"""
import glob
import os
import sys


def release_suites(suites, codename):
    return [s for s in suites if s == codename or s.startswith(codename + "-")]


def one_line_entries(path):
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line.startswith("deb "):
                continue
            words = line.split()[1:]
            options = {}
            if words and words[0].startswith("["):
                opts = []
                while words:
                    w = words.pop(0)
                    opts.append(w.strip("[]"))
                    if w.endswith("]"):
                        break
                for o in opts:
                    if "=" in o:
                        k, v = o.split("=", 1)
                        options[k.lower()] = v
            if len(words) < 3:
                continue
            yield {"uris": [words[0]], "suites": [words[1]], "components": words[2:],
                   "signed-by": options.get("signed-by", "")}


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields = {}
        key = None
        for raw in stanza.splitlines():
            if raw.startswith("#") or not raw.strip():
                continue
            if raw[0] in " \t" and key:
                fields[key] += "\n" + raw.strip()
                continue
            if ":" not in raw:
                continue
            key, value = raw.split(":", 1)
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        yield {"uris": fields.get("uris", "").split(), "suites": fields.get("suites", "").split(),
               "components": fields.get("components", "").split(), "signed-by": fields.get("signed-by", "")}


def main():
    codename = sys.argv[1]
    entries = []
    if os.path.exists("/etc/apt/sources.list"):
        entries += one_line_entries("/etc/apt/sources.list")
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        entries += one_line_entries(path)
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        entries += deb822_entries(path)
    out = []
    for e in entries:
        suites = release_suites(e["suites"], codename)
        if not suites or not e["uris"] or not e["components"]:
            continue
        stanza = ["Types: deb-src", "URIs: " + " ".join(e["uris"]), "Suites: " + " ".join(suites),
                  "Components: " + " ".join(e["components"])]
        if e["signed-by"]:
            # A key given inline (several lines) is kept as it stands.
            stanza.append("Signed-By: " + e["signed-by"].replace("\n", "\n "))
        out.append("\n".join(stanza))
    print("\n\n".join(out))


if __name__ == "__main__":
    main()
