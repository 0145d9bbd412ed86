#!/usr/bin/python3
"""Draws snapshots of the particle files, simulated the way a gravity-mode emitter runs, so their
look can be judged without the game. Usage: preview_particles.py OUT.png PARTICLE_DIR

Each row shows one file at a few moments after it starts, emitting from where the game puts it
(fireworks and confetti from a side of a 1125 x 2438 screen, scaled down; the rest in a small
box). Random draws come from a fixed seed.
"""

import math
import os
import plistlib
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetlib  # noqa: E402

FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
STEP = 1.0 / 60.0

# name: (box width, box height, emitter x, emitter y, angle override, speed override, times)
SCENES = {
    "particle_block_merge": (300, 300, 150, 150, None, None, (0.05, 0.15, 0.3, 0.45)),
    "particle_block_tail": (300, 300, 150, 60, None, 2 * 150, (0.1, 0.3, 0.6, 1.0)),
    "particle_bomb": (500, 500, 250, 250, None, 2.2 * 150, (0.05, 0.2, 0.4, 0.7)),
    "particle_float_star": (300, 300, 150, 80, None, None, (0.5, 1.0, 2.0, 3.0)),
    "particle_gold_tail": (300, 300, 150, 150, None, None, (0.2, 0.4, 0.8, 1.2)),
    "particle_lihua": (1125, 2438, 1125, 1219, 110, None, (0.3, 0.8, 1.4, 2.2)),
    "particle_paper": (1125, 2438, 1125, 0.7 * 2438, 120, None, (0.3, 0.9, 1.8, 2.8)),
}
CELL = 300


def var(rng, base, spread):
    return base + spread * rng.uniform(-1.0, 1.0)


def simulate(d, ex, ey, angle, speed, until, rng):
    parts = []
    emitted = 0.0
    t = 0.0
    rate = d["emissionRate"]
    while t < until:
        if d["duration"] < 0 or t < d["duration"]:
            emitted += rate * STEP
            while emitted >= 1.0 and len(parts) < d["maxParticles"]:
                emitted -= 1.0
                a = math.radians(var(rng, angle, d["angleVariance"]))
                s = var(rng, speed, d["speedVariance"])
                life = max(0.01, var(rng, d["particleLifespan"], d["particleLifespanVariance"]))
                start = [max(0.0, min(1.0, var(rng, d["startColor" + c], d["startColorVariance" + c])))
                         for c in ("Red", "Green", "Blue", "Alpha")]
                end = [max(0.0, min(1.0, var(rng, d["finishColor" + c], d["finishColorVariance" + c])))
                       for c in ("Red", "Green", "Blue", "Alpha")]
                parts.append({
                    "x": ex + var(rng, 0, d["sourcePositionVariancex"]),
                    "y": ey + var(rng, 0, d["sourcePositionVariancey"]),
                    "vx": s * math.cos(a), "vy": s * math.sin(a),
                    "life": life, "age": 0.0,
                    "s0": max(0.0, var(rng, d["startParticleSize"], d["startParticleSizeVariance"])),
                    "s1": max(0.0, var(rng, d["finishParticleSize"], d["finishParticleSizeVariance"])),
                    "r0": var(rng, d["rotationStart"], d["rotationStartVariance"]),
                    "r1": var(rng, d["rotationEnd"], d["rotationEndVariance"]),
                    "c0": start, "c1": end,
                    "ra": var(rng, d["radialAcceleration"], d["radialAccelVariance"]),
                    "ta": var(rng, d["tangentialAcceleration"], d["tangentialAccelVariance"]),
                })
            if len(parts) >= d["maxParticles"]:
                emitted = 0.0
        for p in parts:
            dx, dy = p["x"] - ex, p["y"] - ey
            n = math.hypot(dx, dy) or 1.0
            rx, ry = dx / n, dy / n
            ax = d["gravityx"] + rx * p["ra"] - ry * p["ta"]
            ay = d["gravityy"] + ry * p["ra"] + rx * p["ta"]
            p["vx"] += ax * STEP
            p["vy"] += ay * STEP
            p["x"] += p["vx"] * STEP
            p["y"] += p["vy"] * STEP
            p["age"] += STEP
        parts = [p for p in parts if p["age"] < p["life"]]
        t += STEP
    return parts


def draw(d, tex, parts, w, h, scale):
    img = Image.new("RGBA", (max(1, int(w * scale)), max(1, int(h * scale))), (28, 32, 40, 255))
    additive = d["blendFuncDestination"] == 1
    for p in parts:
        k = p["age"] / p["life"]
        size = (p["s0"] + (p["s1"] - p["s0"]) * k) * scale
        if size < 1:
            continue
        c = [a + (b - a) * k for a, b in zip(p["c0"], p["c1"])]
        sprite = tex.resize((max(1, int(size)), max(1, int(size * tex.size[1] / tex.size[0]))), Image.BILINEAR)
        sprite = sprite.rotate(-(p["r0"] + (p["r1"] - p["r0"]) * k), expand=True, resample=Image.BILINEAR)
        r, g, b, a = sprite.split()
        r = r.point(lambda v: int(v * c[0]))
        g = g.point(lambda v: int(v * c[1]))
        b = b.point(lambda v: int(v * c[2]))
        a = a.point(lambda v: int(v * c[3]))
        sprite = Image.merge("RGBA", (r, g, b, a))
        x = int(p["x"] * scale - sprite.size[0] / 2)
        y = int((h - p["y"]) * scale - sprite.size[1] / 2)
        if additive:
            layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
            layer.paste(sprite, (x, y))
            pr, pg, pb, pa = layer.split()
            glow = Image.merge("RGB", [ch.point(lambda v: v) for ch in (pr, pg, pb)])
            from PIL import ImageChops
            glow = ImageChops.multiply(glow, Image.merge("RGB", (pa, pa, pa)))
            img = Image.merge("RGBA", list(ImageChops.add(img.convert("RGB"), glow).split()) + [img.split()[3]])
        else:
            img.alpha_composite(sprite, (max(0, x), max(0, y))) if x >= 0 and y >= 0 else img.paste(sprite, (x, y), sprite)
    return img


def main():
    out, pdir = sys.argv[1], sys.argv[2]
    font = ImageFont.truetype(FONT, 14)
    rows = []
    for name, (w, h, ex, ey, angle, speed, times) in SCENES.items():
        with open(os.path.join(pdir, name + ".plist"), "rb") as f:
            d = plistlib.load(f)
        tex = Image.open(os.path.join(pdir, d["textureFileName"])).convert("RGBA")
        scale = CELL / max(w, h)
        frames = []
        for t in times:
            parts = simulate(d, ex, ey, d["angle"] if angle is None else angle,
                             d["speed"] if speed is None else speed, t, random.Random(7))
            frames.append((t, draw(d, tex, parts, w, h, scale)))
        rows.append((name, frames))
    sheet = Image.new("RGBA", (4 * (CELL + 10) + 10, len(rows) * (CELL + 30) + 10), (14, 16, 20, 255))
    dr = ImageDraw.Draw(sheet)
    for i, (name, frames) in enumerate(rows):
        y = 10 + i * (CELL + 30)
        for j, (t, img) in enumerate(frames):
            x = 10 + j * (CELL + 10)
            sheet.paste(img, (x + (CELL - img.size[0]) // 2, y))
            dr.text((x, y + CELL + 4), "%s  t=%.2fs" % (name, t), font=font, fill=(220, 220, 220, 255))
    assetlib.write_if_changed(out, assetlib.png_bytes(sheet.convert("RGB")))


if __name__ == "__main__":
    main()
