#!/usr/bin/python3
"""Writes the developer demos' pictures: the refraction lens's normal map (29) and its
diffuse tint (96) as PNG, and the map marker's frames (SVG); prints their sprites.json
entries. Run from the repository root: /usr/bin/python3 assets/sprites/make_devtools_sprites.py"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(name, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    return name


LENS = 256
R = 120.0


def normal(x, y):
    # A round convex lens: the normal's x and y in red and green (0.5 is flat), flat
    # outside the rim.
    dx, dy = (x + 0.5 - LENS / 2) / R, (y + 0.5 - LENS / 2) / R
    d = math.hypot(dx, dy)
    if d >= 1:
        return (128, 128, 255, 255)
    z = math.sqrt(1 - d * d)
    return (round(127.5 + 127.5 * dx), round(127.5 + 127.5 * dy), round(255 * z), 255)


def diffuse(x, y):
    # Pale blue glass, clear at the centre, deeper towards the rim; nothing outside.
    d = math.hypot(x + 0.5 - LENS / 2, y + 0.5 - LENS / 2) / R
    if d >= 1:
        return (255, 255, 255, 0)
    return (170, 215, 255, round(90 + 150 * d ** 3))


png("29_lens_normal_map.png", LENS, LENS, normal)
png("96_lens_diffuse.png", LENS, LENS, diffuse)

# The map marker: a pin whose water fills from frame 0 (0 percent) to frame 18 (100).
MARKERS = [(97, "desktop", 1, "#2f7fd0"), (136, "desktop", 2, "#d08a2f"),
           (25, "desktop", 3, "#3aa35a"), (86, "desktop", 4, "#a0439c"),
           (11, "touch", 1, "#2f7fd0"), (40, "touch", 2, "#d08a2f"),
           (65, "touch", 3, "#3aa35a"), (27, "touch", 4, "#a0439c")]
entries = []
for index, kind, player, colour in MARKERS:
    frames = []
    for k in range(19):
        level = 150 - 120 * k / 18  # the water's top inside the 120-pixel body
        name = f"{index}_map_marker_{kind}{player}_{k}.svg"
        with open(os.path.join(HERE, name), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="192" viewBox="0 0 128 192">\n')
            f.write(f"  <!-- map marker of player {player} ({kind}), sea level {round(k * 100 / 18)} percent -->\n")
            f.write('  <defs><clipPath id="body"><circle cx="64" cy="90" r="56"/></clipPath></defs>\n')
            f.write(f'  <path d="M64 188 L24 122 A56 56 0 1 1 104 122 Z" fill="{colour}" stroke="#ffffff" stroke-width="6"/>\n')
            f.write('  <circle cx="64" cy="90" r="56" fill="#f4f1e6"/>\n')
            f.write(f'  <rect x="0" y="{level:.1f}" width="128" height="192" fill="#1b6fb8" clip-path="url(#body)"/>\n')
            f.write(f'  <text x="64" y="100" font-family="sans-serif" font-size="36" font-weight="bold" text-anchor="middle" fill="#222222">{player}</text>\n')
            f.write("</svg>\n")
        frames.append(name)
    entries.append({"index": index, "name": f"spr_map_marker_{kind}{player}", "width": 128,
                    "height": 192, "xorigin": 64, "yorigin": 188, "mask": "box", "frames": frames})
entries.append({"index": 29, "name": "spr_lens_normal_map", "width": LENS, "height": LENS,
                "xorigin": 0, "yorigin": 0, "mask": "box", "frames": ["29_lens_normal_map.png"]})
entries.append({"index": 96, "name": "spr_lens_diffuse", "width": LENS, "height": LENS,
                "xorigin": 0, "yorigin": 0, "mask": "box", "frames": ["96_lens_diffuse.png"]})
for e in entries:
    print(json.dumps(e) + ",")

# The demos' walking figure: the walk's running figure at half its size.
walk = []
for k in range(8):
    with open(os.path.join(HERE, f"92_walk_run_{k}.svg")) as f:
        text = f.read()
    text = text.replace('width="400" height="1000"', 'width="200" height="500"', 1)
    text = text.replace("; feet at the origin.", ", at half size for the shader demos.", 1)
    name = f"170_demo_walk_{k}.svg"
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    walk.append(name)
print(json.dumps({"index": 170, "name": "spr_walk", "width": 200, "height": 500, "xorigin": 100,
                  "yorigin": 250, "mask": "box", "frames": walk}) + ",")
