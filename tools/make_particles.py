#!/usr/bin/python3
"""Writes the particle files of assets/particles/ from art/particles/.

Usage: make_particles.py SRC_DIR OUT_DIR

Each art/particles/<name>.json gives the values of one emitter in the common particle-plist
format; every key of the format is written, those a source leaves out with neutral defaults.
Colours are written as the four-key groups of the format (startColorRed ... Alpha and their
variances). Textures are drawn as SVG in art/particles/textures/ and written beside the files
(textureFileName is relative to the particle file's folder); a source with "embed": true also
carries its texture inline (textureImageData: the PNG, gzip'd with a zero time stamp, in base64),
so both ways of loading a texture are in use.

The emission rate is derived so that a burst (positive duration) emits all its particles within
its duration and an endless emitter keeps its pool just full.
"""

import base64
import gzip
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

INT_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination",
            "positionType", "rotationIsDir"}
DEFAULTS = {
    "angle": 90.0, "angleVariance": 0.0, "duration": -1.0,
    "blendFuncSource": 770, "blendFuncDestination": 771,
    "startParticleSize": 32.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 32.0, "finishParticleSizeVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "emitterType": 0, "gravityx": 0.0, "gravityy": 0.0,
    "speed": 0.0, "speedVariance": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "rotationIsDir": 0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "positionType": 0,
}
COLOURS = ("startColor", "startColorVariance", "finishColor", "finishColorVariance")
CHANNELS = ("Red", "Green", "Blue", "Alpha")


def emitter(name, src, texture_png, texture_name):
    out = {}
    for key, default in DEFAULTS.items():
        value = src.get(key, default)
        out[key] = int(value) if key in INT_KEYS else float(value)
    for group in COLOURS:
        values = src.get(group, [1, 1, 1, 1] if not group.endswith("Variance") else [0, 0, 0, 0])
        if len(values) != 4:
            assetlib.fail("%s: %s needs four values" % (name, group))
        for channel, v in zip(CHANNELS, values):
            if not 0.0 <= v <= 1.0:
                assetlib.fail("%s: %s %s is outside 0..1" % (name, group, channel))
            out[group + channel] = float(v)
    unknown = set(src) - set(DEFAULTS) - set(COLOURS) - {"_comment", "texture", "embed", "maxParticles"}
    if unknown:
        assetlib.fail("%s: unknown keys %s" % (name, ", ".join(sorted(unknown))))
    out["maxParticles"] = int(src["maxParticles"])
    if out["maxParticles"] <= 0 or out["particleLifespan"] <= 0:
        assetlib.fail("%s: needs particles and a positive life span" % name)
    window = out["duration"] if out["duration"] > 0 else out["particleLifespan"]
    out["emissionRate"] = round(out["maxParticles"] / window, 3)
    out["configName"] = name
    out["textureFileName"] = texture_name
    if src.get("embed"):
        packed = gzip.compress(texture_png, compresslevel=9, mtime=0)
        out["textureImageData"] = base64.b64encode(packed).decode("ascii")
    return out


def main():
    if len(sys.argv) != 3:
        assetlib.fail("usage: make_particles.py SRC_DIR OUT_DIR")
    src_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    textures = {}
    tex_dir = os.path.join(src_dir, "textures")
    for svg in sorted(f for f in os.listdir(tex_dir) if f.endswith(".svg")):
        png = assetlib.png_bytes(assetlib.bleed_colour(assetlib.rasterise(os.path.join(tex_dir, svg))), smallest=True)
        name = svg[:-4] + ".png"
        textures[svg[:-4]] = (name, png)
        assetlib.write_if_changed(os.path.join(out_dir, name), png)
    for source in sorted(f for f in os.listdir(src_dir) if f.endswith(".json")):
        name = source[:-5]
        with open(os.path.join(src_dir, source), encoding="utf-8") as f:
            src = json.load(f)
        if src.get("texture") not in textures:
            assetlib.fail("%s: texture %r is not in %s" % (name, src.get("texture"), tex_dir))
        tex_name, png = textures[src["texture"]]
        root = emitter(name, src, png, tex_name)
        path = os.path.join(out_dir, name + ".plist")
        assetlib.write_if_changed(path, assetlib.plist_bytes(root))
        print("%s: %d particles, %s%s" % (path, root["maxParticles"], tex_name,
                                         " (embedded too)" if "textureImageData" in root else ""))


if __name__ == "__main__":
    main()
