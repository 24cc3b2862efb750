#!/usr/bin/python3
"""Checks assets/sprites/sprites.json against its source files and against what the game's
code expects of each sprite (size, origin, frames, which part is opaque).

    /usr/bin/python3 assets/sprites/check_sprites.py            # the list and the sources
    /usr/bin/python3 assets/sprites/check_sprites.py --render   # also rasterise and probe pixels
    /usr/bin/python3 assets/sprites/check_sprites.py --sheet sheet.png   # and a contact sheet

--render needs rsvg-convert (librsvg2-bin); probing and the sheet need python3-pil.
Exits with 1 and names every problem when something is wrong.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))

ITEMS = [49, 131, 115, 126, 83, 44, 41, 120, 53, 63, 121, 43, 76, 103, 129]
PORTRAITS = [102, 59, 138]
PLACES = [60, 101, 77, 75]
LOGOS = [0, 19, 22, 104, 123, 140, 4]


def centred(e):
    return e["xorigin"] * 2 == e["width"] and e["yorigin"] * 2 == e["height"]


def covers_card(e):
    # A player card draws the place at (-15, -50), scale 0.2, on its 301 x 101 surface.
    left = -15 - e["xorigin"] * 0.2
    top = -50 - e["yorigin"] * 0.2
    right = left + e["width"] * 0.2
    bottom = top + e["height"] * 0.2
    return left <= 0 and top <= 0 and right >= 301 and bottom >= 101


# index -> list of (description, test) that the game code relies on
EXPECT = {
    2: [("1 x 1, origin at the top-left corner", lambda e: (e["width"], e["height"], e["xorigin"], e["yorigin"]) == (1, 1, 0, 0))],
    3: [("origin at the centre", centred)],
    8: [("200 x 200, origin at the centre", lambda e: (e["width"], e["height"]) == (200, 200) and centred(e))],
    34: [("200 x 200, origin at the centre", lambda e: (e["width"], e["height"]) == (200, 200) and centred(e))],
    31: [("two frames", lambda e: len(e["frames"]) == 2)],
    81: [("four frames", lambda e: len(e["frames"]) == 4), ("origin at the centre", centred)],
    36: [("origin at the centre", centred)],
    37: [("same box as sprite 31", lambda e: True)],
    56: [("same box as sprite 31", lambda e: True)],
    79: [("origin at the centre", centred)],
    106: [("origin at the top-left corner", lambda e: (e["xorigin"], e["yorigin"]) == (0, 0))],
}
for i in ITEMS:
    EXPECT[i] = [("origin at the centre", centred), ("one frame", lambda e: len(e["frames"]) == 1)]
for i in PORTRAITS:
    EXPECT[i] = [("square", lambda e: e["width"] == e["height"]), ("one frame", lambda e: len(e["frames"]) == 1)]
for i in PLACES:
    EXPECT[i] = [("covers the player card's window", covers_card)]
for i in LOGOS:
    EXPECT[i] = [("horizontally centred origin", lambda e: e["xorigin"] * 2 == e["width"])]
for i in (4, 123, 140):
    EXPECT[i].append(("origin at the centre", centred))

# Pixels that must be opaque (alpha 255) or clear (alpha 0), in sprite pixels of frame 0.
PROBES = {
    34: [((0, 0), "opaque"), ((199, 199), "opaque"), ((100, 100), "clear"), ((100, 3), "clear"), ((3, 100), "clear")],
    8: [((100, 100), "opaque"), ((100, 4), "opaque"), ((0, 0), "clear"), ((199, 0), "clear")],
    2: [((0, 0), "opaque")],
}
for i in PORTRAITS:
    PROBES[i] = [((0, 0), "opaque"), ((199, 199), "opaque"), ((100, 100), "opaque")]
for i in PLACES:
    PROBES[i] = [((0, 0), "opaque"), ((1919, 1079), "opaque"), ((960, 540), "opaque")]
for i in ITEMS:
    PROBES[i] = [((0, 0), "clear"), ((299, 299), "clear")]
PROBES[36] = [((0, 0), "clear"), ((511, 0), "clear")]

REQUIRED = sorted(set(EXPECT) | {0, 19, 22, 104, 123, 140, 59, 102, 138})


def svg_size(path):
    root = ET.parse(path).getroot()
    def num(v):
        m = re.fullmatch(r"\s*([0-9.]+)(px)?\s*", v or "")
        return float(m.group(1)) if m else None
    return num(root.get("width")), num(root.get("height")), root.get("viewBox")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--render", action="store_true")
    ap.add_argument("--sheet")
    args = ap.parse_args()
    problems = []
    with open(os.path.join(HERE, "sprites.json")) as f:
        sprites = json.load(f)
    if not isinstance(sprites, list):
        print("sprites.json: not a JSON array")
        return 1
    by_index, names = {}, set()
    for e in sprites:
        where = f"sprite {e.get('index')}"
        for k, t in (("index", int), ("name", str), ("width", int), ("height", int),
                     ("xorigin", int), ("yorigin", int), ("frames", list)):
            if not isinstance(e.get(k), t):
                problems.append(f"{where}: field {k} missing or not {t.__name__}")
        if any(p.startswith(where + ":") for p in problems):
            continue
        if e["index"] in by_index:
            problems.append(f"{where}: index used twice")
        by_index[e["index"]] = e
        if e["name"] in names:
            problems.append(f"{where}: name {e['name']} used twice")
        names.add(e["name"])
        # spr_ names, except the coast's buildings, which the game looks up by name
        if not re.fullmatch(r"spr_[a-z0-9_]+|building[0-9]+", e["name"]):
            problems.append(f"{where}: name {e['name']} is neither spr_ and lower case nor building + number")
        if e.get("mask", "box") not in ("box", "precise", "ellipse"):
            problems.append(f"{where}: mask {e.get('mask')} unknown")
        if "bbox" in e:
            l, t, r, b = e["bbox"]
            if not (0 <= l <= r < e["width"] and 0 <= t <= b < e["height"]):
                problems.append(f"{where}: bbox {e['bbox']} outside the sprite")
        if "speed" in e and not isinstance(e["speed"], (int, float)):
            problems.append(f"{where}: speed not a number")
        if not e["frames"]:
            problems.append(f"{where}: no frames")
        for fr in e["frames"]:
            path = os.path.join(HERE, fr)
            if os.path.dirname(fr) or not os.path.isfile(path):
                problems.append(f"{where}: frame {fr} missing (frames are files in assets/sprites/)")
                continue
            if fr.endswith(".svg"):
                try:
                    w, h, vb = svg_size(path)
                except ET.ParseError as err:
                    problems.append(f"{where}: {fr} is not valid SVG: {err}")
                    continue
                if (w, h) != (e["width"], e["height"]):
                    problems.append(f"{where}: {fr} is {w} x {h}, the list says {e['width']} x {e['height']}")
                if vb is None:
                    problems.append(f"{where}: {fr} has no viewBox")
            elif not fr.endswith(".png"):
                problems.append(f"{where}: {fr} is neither SVG nor PNG")
        for desc, test in EXPECT.get(e["index"], []):
            if not test(e):
                problems.append(f"{where} ({e['name']}): expected {desc}")
    for i in REQUIRED:
        if i not in by_index:
            problems.append(f"sprite {i}: missing from the list")
    b31 = by_index.get(31)
    for i in (37, 56):
        e = by_index.get(i)
        if e and b31 and any(e[k] != b31[k] for k in ("width", "height", "xorigin", "yorigin")):
            problems.append(f"sprite {i}: box and origin differ from sprite 31, the column would not line up")

    if args.render or args.sheet:
        problems += render_and_probe(sprites, args.sheet)

    for p in problems:
        print(p)
    print(f"{len(sprites)} sprites, {len(problems)} problems")
    return 1 if problems else 0


def render_and_probe(sprites, sheet):
    problems = []
    try:
        from PIL import Image
    except ImportError:
        Image = None
        problems.append("python3-pil is not installed: pixels not probed")
    tmp = tempfile.mkdtemp(prefix="sprites_")
    thumbs = []
    for e in sprites:
        for n, fr in enumerate(e["frames"]):
            src = os.path.join(HERE, fr)
            out = os.path.join(tmp, f"{e['index']}_{n}.png")
            if fr.endswith(".svg"):
                r = subprocess.run(["rsvg-convert", "-w", str(e["width"]), "-h", str(e["height"]), src, "-o", out],
                                   capture_output=True, text=True)
                if r.returncode != 0:
                    problems.append(f"sprite {e['index']}: {fr} does not render: {r.stderr.strip()}")
                    continue
            else:
                out = src
            if Image is None:
                continue
            im = Image.open(out).convert("RGBA")
            if im.size != (e["width"], e["height"]):
                problems.append(f"sprite {e['index']}: {fr} renders at {im.size}")
            if n == 0:
                for (x, y), want in PROBES.get(e["index"], []):
                    a = im.getpixel((x, y))[3]
                    if (want == "opaque" and a != 255) or (want == "clear" and a != 0):
                        problems.append(f"sprite {e['index']}: pixel ({x}, {y}) has alpha {a}, must be {want}")
            thumbs.append((f"{e['index']}.{n} {e['name'][4:]}", im))
    if sheet and Image is not None:
        from PIL import ImageDraw
        cell, cols = 200, 8
        rows = (len(thumbs) + cols - 1) // cols
        page = Image.new("RGBA", (cols * cell, rows * (cell + 16)), (120, 120, 130, 255))
        d = ImageDraw.Draw(page)
        for k, (label, im) in enumerate(thumbs):
            x, y = (k % cols) * cell, (k // cols) * (cell + 16)
            t = im.copy()
            t.thumbnail((cell - 8, cell - 8))
            check = Image.new("RGBA", t.size, (200, 200, 205, 255))
            check.alpha_composite(t)
            page.paste(check, (x + (cell - t.width) // 2, y + (cell - t.height) // 2))
            d.text((x + 4, y + cell), label[:30], fill=(255, 255, 255, 255))
        page.save(sheet)
    return problems


if __name__ == "__main__":
    sys.exit(main())
