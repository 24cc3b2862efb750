#!/usr/bin/python3
"""Writes the SVG sources of the walk's sprites and their entries in sprites.json.
Run from the repository root: /usr/bin/python3 assets/sprites/make_walk_sprites.py"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
entries = []


def svg(name, w, h, body, comment):
    path = os.path.join(HERE, name)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(f"  <!-- {comment} -->\n")
        f.write(body)
        f.write("</svg>\n")
    return name


def entry(index, name, w, h, xo, yo, frames, mask="box", bbox=None, speed=None):
    e = {"index": index, "name": name, "width": w, "height": h, "xorigin": xo, "yorigin": yo,
         "mask": mask}
    if bbox is not None:
        e["bbox"] = bbox
    if speed is not None:
        e["speed"] = speed
    e["frames"] = frames
    entries.append(e)


# ---- 68: the grass tile set, nine pieces of 64 x 96 drawn 16 px above a block's top ----
GRASS = "#5cb848"
GRASS_DARK = "#3f8f35"
EARTH = "#9a6a3c"
EARTH_DARK = "#7a4f2a"

def grass_band(x0, x1, round_left=False, round_right=False):
    # The grass lies from y 4 to 30 (the block's top edge is at 16); blades on top.
    d = []
    r = 12
    left = x0 + (r if round_left else 0)
    right = x1 - (r if round_right else 0)
    d.append(f'    <path d="M{left} 4 L{right} 4 ' +
             (f'Q{x1} 4 {x1} {4 + r} L{x1} 30 ' if round_right else f'L{x1} 4 L{x1} 30 ') +
             f'L{x0} 30 ' + (f'L{x0} {4 + r} Q{x0} 4 {left} 4 Z' if round_left else f'L{x0} 4 Z') +
             f'" fill="{GRASS}"/>\n')
    for bx in range(int(left) + 4, int(right) - 2, 10):
        d.append(f'    <path d="M{bx} 6 L{bx + 3} 0 L{bx + 6} 6 Z" fill="{GRASS}"/>\n')
    d.append(f'    <rect x="{x0}" y="24" width="{x1 - x0}" height="6" fill="{GRASS_DARK}"/>\n')
    return "".join(d)

def earth_fringe(x0, x1):
    # Earth under the grass with a ragged lower edge, so that the level's art below shows.
    pts = [f"{x0},30"]
    for i, x in enumerate(range(x0, x1 + 1, 8)):
        pts.append(f"{x},{56 + (6 if i % 2 else 0)}")
    pts.append(f"{x1},30")
    return (f'    <polygon points="{" ".join(pts)}" fill="{EARTH}"/>\n'
            f'    <circle cx="{(x0 + x1) // 2 - 14}" cy="42" r="3" fill="{EARTH_DARK}"/>\n'
            f'    <circle cx="{(x0 + x1) // 2 + 12}" cy="47" r="2.5" fill="{EARTH_DARK}"/>\n')

def column(y0, y1):
    return (f'    <rect x="4" y="{y0}" width="56" height="{y1 - y0}" fill="{EARTH}"/>\n'
            f'    <rect x="0" y="{y0}" width="6" height="{y1 - y0}" fill="{GRASS_DARK}"/>\n'
            f'    <rect x="58" y="{y0}" width="6" height="{y1 - y0}" fill="{GRASS_DARK}"/>\n'
            f'    <rect x="24" y="{y0}" width="4" height="{y1 - y0}" fill="{EARTH_DARK}"/>\n')

pieces = [
    ("middle of the top strip", grass_band(0, 64) + earth_fringe(0, 64)),
    ("left end of the top strip", earth_fringe(0, 64) + grass_band(0, 64, round_left=True)),
    ("right end of the top strip", earth_fringe(0, 64) + grass_band(0, 64, round_right=True)),
    ("column body: the same every 32 px down, so pieces laid 32 px apart join", column(0, 96)),
    ("column head: grass over the top of a column", column(20, 96) + grass_band(0, 64, True, True)),
    ("column foot: the column's rounded lower end, 16 px below its bottom", column(0, 84) +
     f'    <path d="M4 84 Q32 100 60 84 Z" fill="{EARTH}"/>\n'),
    ("junction: where another block stands on the strip, earth breaks through the grass",
     f'    <path d="M14 0 L50 0 L56 30 L8 30 Z" fill="{EARTH}"/>\n'
     f'    <path d="M14 0 L18 30" stroke="{GRASS_DARK}" stroke-width="3"/>\n'
     f'    <path d="M50 0 L46 30" stroke="{GRASS_DARK}" stroke-width="3"/>\n'),
    ("covered left end: a block stands above the corner, so the strip runs into it",
     earth_fringe(0, 64) + grass_band(0, 64) +
     f'    <rect x="0" y="0" width="10" height="30" fill="{EARTH}"/>\n'),
    ("covered right end: a block stands above the corner, so the strip runs into it",
     earth_fringe(0, 64) + grass_band(0, 64) +
     f'    <rect x="54" y="0" width="10" height="30" fill="{EARTH}"/>\n'),
]
frames = []
for k, (what, body) in enumerate(pieces):
    frames.append(svg(f"68_grass_{k}.svg", 64, 96, body,
                      f"Grass tile set, piece {k}: {what}. The block's top edge is 16 px down."))
entry(68, "spr_grass", 64, 96, 0, 0, frames)

# ---- 71: a falling platform's collision box: one tile, 64 x 48 ----
svg_name = svg("71_cade_mask.svg", 64, 48,
               '  <rect width="64" height="48" fill="#7a4f2a"/>\n',
               "A falling platform's collision box (never drawn: the platform draws a grass tile).")
entry(71, "spr_cade_mask", 64, 48, 0, 0, [svg_name], bbox=[0, 0, 63, 47])

# ---- 54: the life icon (the walk's and the factory's heads-up display) ----
HEART = "M100 172 C40 128 12 96 12 62 C12 34 34 14 60 14 C78 14 92 24 100 40 C108 24 122 14 140 14 C166 14 188 34 188 62 C188 96 160 128 100 172 Z"
svg_name = svg("54_life.svg", 200, 200,
               f'  <path d="{HEART}" fill="#e8434b" stroke="#ffffff" stroke-width="10"/>\n'
               '  <path d="M52 48 C40 52 34 62 36 74" stroke="#ffffff" stroke-opacity="0.7" stroke-width="10" fill="none" stroke-linecap="round"/>\n',
               "A life: a red heart with a white rim, so that it reads on any background.")
entry(54, "spr_life", 200, 200, 100, 100, [svg_name])

# ---- 127: the on-screen arrow (pointing right; the keys turn it) ----
svg_name = svg("127_arrow.svg", 128, 128,
               '  <path d="M24 50 L72 50 L72 22 L112 64 L72 106 L72 78 L24 78 Z" fill="#ffffff" stroke="#202020" stroke-width="4" stroke-linejoin="round"/>\n',
               "The on-screen key's arrow, pointing right at rotation 0, centred on its key.")
entry(127, "spr_arrow", 128, 128, 64, 64, [svg_name])

# ---- 150: the walk figure's collision box: feet at the origin ----
svg_name = svg("150_walk_player_mask.svg", 60, 120,
               '  <rect width="60" height="120" fill="#000000" fill-opacity="0.5"/>\n',
               "The walk figure's collision box, 60 x 120 with the feet at the origin (never drawn).")
entry(150, "spr_walk_player_mask", 60, 120, 30, 120, [svg_name], bbox=[0, 0, 59, 119])

# ---- 151: a terrain block's tile ----
svg_name = svg("151_solid_block.svg", 64, 64,
               f'  <rect width="64" height="64" fill="{EARTH}"/>\n',
               "A terrain block's 64 x 64 collision tile, stretched by the block (never drawn).")
entry(151, "spr_solid_block", 64, 64, 0, 0, [svg_name], bbox=[0, 0, 63, 63])

# ---- 152: the checkpoint flag ----
svg_name = svg("152_checkpoint_flag.svg", 96, 160,
               '  <rect x="16" y="8" width="8" height="152" rx="3" fill="#5b5b66"/>\n'
               '  <circle cx="20" cy="8" r="7" fill="#f2c230"/>\n'
               '  <path d="M24 16 C44 8 60 26 90 16 L90 62 C60 72 44 54 24 62 Z" fill="#2aa8e0" stroke="#ffffff" stroke-width="4"/>\n'
               '  <path d="M44 32 L52 46 L70 26" stroke="#ffffff" stroke-width="6" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n'
               '  <ellipse cx="20" cy="156" rx="16" ry="4" fill="#3f8f35"/>\n',
               "A checkpoint: a blue flag with a tick on a pole, the pole's foot at the origin.")
entry(152, "spr_checkpoint_flag", 96, 160, 20, 160, [svg_name], bbox=[0, 0, 95, 159])

# ---- 153: the extra life ----
svg_name = svg("153_extra_life.svg", 200, 200,
               f'  <circle cx="100" cy="100" r="96" fill="#ffffff" fill-opacity="0.85"/>\n'
               f'  <g transform="translate(20 22) scale(0.8)"><path d="{HEART}" fill="#e8434b" stroke="#b8222b" stroke-width="6"/></g>\n'
               '  <path d="M150 36 L150 76 M130 56 L170 56" stroke="#2aa84a" stroke-width="14" stroke-linecap="round"/>\n',
               "An extra life: a heart with a green plus on a white disc, centred.")
entry(153, "spr_extra_life", 200, 200, 100, 100, [svg_name], bbox=[0, 0, 199, 199])

# ---- 154: an item's collision shape ----
svg_name = svg("154_item_mask.svg", 200, 200,
               '  <rect width="200" height="200" fill="#000000" fill-opacity="0.3"/>\n',
               "An item's collision box, centred (never drawn: the item draws its picture).")
entry(154, "spr_item_mask", 200, 200, 100, 100, [svg_name], bbox=[0, 0, 199, 199])

# ---- 155: the sea ----
svg_name = svg("155_sea.svg", 64, 64,
               '  <defs><linearGradient id="deep" x1="0" y1="0" x2="0" y2="1">\n'
               '    <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#b8c4d0"/>\n'
               '  </linearGradient></defs>\n'
               '  <rect width="64" height="64" fill="url(#deep)"/>\n'
               '  <rect width="64" height="3" fill="#ffffff"/>\n',
               "The sea: light at the surface and darker below; the sea tints it aqua and draws it half transparent, "
               "stretched across the room from its top-left corner.")
entry(155, "spr_sea", 64, 64, 0, 0, [svg_name], bbox=[0, 0, 63, 63])

# ---- 156: earth under the grass, the level art of the "Assets" layer ----
svg_name = svg("156_walk_earth.svg", 64, 64,
               f'  <rect width="64" height="64" fill="{EARTH}"/>\n'
               f'  <circle cx="14" cy="18" r="3" fill="{EARTH_DARK}"/>\n'
               f'  <circle cx="44" cy="40" r="4" fill="{EARTH_DARK}"/>\n'
               f'  <circle cx="28" cy="54" r="2" fill="{EARTH_DARK}"/>\n',
               "Earth: the body of a terrain block, laid on the level's \"Assets\" layer under each drawn block.")
entry(156, "spr_walk_earth", 64, 64, 0, 0, [svg_name], bbox=[0, 0, 63, 63])

# ---- 157: decoration of the level, standing on a platform's top (origin at the foot);
# laid on the "Assets" layer behind the blocks, so the grass hides the foot ----
DECOR = [
    ("a round bush",
     '  <circle cx="56" cy="128" r="34" fill="#386641"/><circle cx="104" cy="124" r="38" fill="#386641"/>\n'
     '  <circle cx="80" cy="104" r="40" fill="#6a994e"/><circle cx="62" cy="96" r="18" fill="#a7c957"/>\n'),
    ("flowers",
     "".join(f'  <path d="M{x} 160V{y}" stroke="#3f8f35" stroke-width="5"/>'
             f'<circle cx="{x}" cy="{y}" r="11" fill="{c}"/><circle cx="{x}" cy="{y}" r="4" fill="#ffd166"/>\n'
             for x, y, c in ((40, 112, "#e76f51"), (70, 96, "#ffffff"), (98, 118, "#f4a261"),
                             (124, 100, "#e76f51")))),
    ("a rock",
     '  <path d="M20 160Q24 104 72 96Q128 92 142 160Z" fill="#8a8477"/>\n'
     '  <path d="M44 130Q60 106 88 106" stroke="#b5ae9e" stroke-width="8" fill="none" stroke-linecap="round"/>\n'),
    ("a young tree",
     '  <path d="M74 160l3-70h6l3 70z" fill="#8c5a3a"/>\n'
     '  <circle cx="80" cy="62" r="46" fill="#386641"/><circle cx="74" cy="54" r="34" fill="#6a994e"/>\n'
     '  <circle cx="62" cy="40" r="14" fill="#a7c957"/>\n'),
    ("reeds",
     "".join(f'  <path d="M{x} 160Q{x + d} {120} {x + 2 * d} {h}" stroke="#6a994e" stroke-width="5" fill="none" stroke-linecap="round"/>\n'
             for x, d, h in ((50, -6, 70), (66, 4, 56), (84, -3, 80), (100, 7, 64), (114, -5, 90)))),
    ("a cloud",
     '  <rect x="14" y="96" width="132" height="40" rx="20" fill="#ffffff"/>\n'
     '  <circle cx="58" cy="96" r="30" fill="#ffffff"/><circle cx="98" cy="88" r="36" fill="#ffffff"/>\n'),
    ("stars",
     "".join(f'  <path d="M{x} {y - r}L{x + r * 0.3} {y - r * 0.3}L{x + r} {y}L{x + r * 0.3} {y + r * 0.3}L{x} {y + r}'
             f'L{x - r * 0.3} {y + r * 0.3}L{x - r} {y}L{x - r * 0.3} {y - r * 0.3}Z" fill="#fff7d6"/>\n'
             for x, y, r in ((30, 40, 10), (110, 24, 7), (80, 90, 12), (136, 120, 8), (24, 136, 6)))),
]
decor = []
for k, (what, body) in enumerate(DECOR):
    decor.append(svg(f"157_walk_decor_{k}.svg", 160, 160, body,
                     f"Level decoration, frame {k}: {what}; standing on the bottom edge's middle."))
entry(157, "spr_walk_decor", 160, 160, 80, 160, decor)

# ---- 158: the sky as the climb goes on: frame k fades from sky k (foot) to sky k + 1
# (top); bands of it laid one over the other on the "roads" layer make the sky turn from
# day to evening to night as the figure climbs ----
WALK_SKIES = ["#bfe6ff", "#a6d8f7", "#f6dcae", "#f4b0a0", "#9a86d4", "#4b4f9c", "#4b4f9c"]
skies = []
for k in range(len(WALK_SKIES) - 1):
    skies.append(svg(f"158_walk_sky_{k}.svg", 64, 512,
                     f'  <defs><linearGradient id="g" x1="0" y1="1" x2="0" y2="0">'
                     f'<stop offset="0" stop-color="{WALK_SKIES[k]}"/><stop offset="1" stop-color="{WALK_SKIES[k + 1]}"/>'
                     f'</linearGradient></defs>\n  <rect width="64" height="512" fill="url(#g)"/>\n',
                     f"The walk's sky, band {k}: from {WALK_SKIES[k]} at the foot to {WALK_SKIES[k + 1]} at the top; stretched across the room."))
entry(158, "spr_walk_sky", 64, 512, 0, 0, skies)

# ---- 159: what hangs under a platform, laid on the "Assets" layer under the block's earth
# and stretched to the platform's width and to the depth wanted; the ends taper to nothing
# so that the platform's inner end, where the rows above and below overlap it, stays thin ----
ROCK, ROCK_DARK, ROCK_LIGHT = "#8a8477", "#6f6a60", "#b5ae9e"
EARTH_LIGHT = "#b07d4a"
UNDERSIDES = [
    ("an earth belly with strata and hanging roots",
     f'  <path d="M0 0L320 0C300 40 250 120 160 150C70 120 20 40 0 0Z" fill="{EARTH}"/>\n'
     f'  <path d="M34 30C90 54 230 54 286 30" stroke="{EARTH_LIGHT}" stroke-width="8" fill="none" stroke-linecap="round"/>\n'
     f'  <path d="M80 84C130 104 190 104 240 84" stroke="{EARTH_DARK}" stroke-width="7" fill="none" stroke-linecap="round"/>\n'
     f'  <circle cx="120" cy="60" r="5" fill="{EARTH_DARK}"/><circle cx="205" cy="118" r="4" fill="{EARTH_DARK}"/>\n'
     + "".join(f'  <path d="M{x} {y}q{d} 18 {-d // 2} {l}" stroke="#6b4a2b" stroke-width="3" fill="none" stroke-linecap="round"/>\n'
               for x, y, d, l in ((96, 98, 6, 34), (150, 140, -5, 40), (176, 138, 7, 30), (232, 96, -6, 36)))),
    ("rock that narrows to a point",
     f'  <path d="M0 0L320 0L290 34L262 52L244 96L206 110L176 176L148 118L112 104L86 62L52 44L24 20Z" fill="{ROCK}"/>\n'
     f'  <path d="M176 176L206 110L244 96L262 52L290 34L320 0L250 0L226 60L190 90Z" fill="{ROCK_DARK}"/>\n'
     f'  <path d="M52 44L86 62L112 104" stroke="{ROCK_LIGHT}" stroke-width="6" fill="none" stroke-linecap="round"/>\n'
     f'  <path d="M0 0L320 0L320 12L0 12Z" fill="{EARTH_DARK}"/>\n'),
    ("a stone ledge: a course of cut stones on two corbels",
     f'  <path d="M8 0L312 0L312 40L8 40Z" fill="{ROCK_LIGHT}"/>\n'
     + "".join(f'  <path d="M{x} 0V40" stroke="{ROCK}" stroke-width="4"/>\n' for x in (70, 140, 200, 260))
     + f'  <path d="M8 36L312 36L312 40L8 40Z" fill="{ROCK}"/>\n'
     + "".join(f'  <path d="M{x} 40L{x + 44} 40L{x + 44} 64Q{x + 44} 110 {x + 10} 120L{x} 120Z" fill="{ROCK}"/>\n'
               f'  <path d="M{x + 30} 40L{x + 44} 40L{x + 44} 64Q{x + 44} 110 {x + 10} 120L{x + 4} 112Q{x + 30} 100 {x + 30} 60Z" fill="{ROCK_DARK}"/>\n'
               for x in (60, 216))),
]
undersides = []
for k, (what, body) in enumerate(UNDERSIDES):
    undersides.append(svg(f"159_walk_underside_{k}.svg", 320, 192, body,
                          f"Under a platform, frame {k}: {what}; the top edge goes under the block's earth, stretched to the platform."))
entry(159, "spr_walk_underside", 320, 192, 0, 0, undersides)

# ---- 160: a far stone pillar, behind the level between two platforms of a column ----
svg_name = svg("160_walk_pillar.svg", 64, 256,
               f'  <rect x="14" y="16" width="36" height="224" fill="#c9c3b6"/>\n'
               f'  <rect x="36" y="16" width="14" height="224" fill="#b3ad9f"/>\n'
               f'  <rect x="22" y="16" width="4" height="224" fill="#ddd8cc"/>\n'
               f'  <rect x="4" y="0" width="56" height="18" rx="4" fill="#b3ad9f"/>\n'
               f'  <rect x="4" y="238" width="56" height="18" rx="4" fill="#b3ad9f"/>\n',
               "A far stone pillar, pale so that it reads as behind the level; stretched down from its top-left corner.")
entry(160, "spr_walk_pillar", 64, 256, 0, 0, [svg_name])

# ---- 64, 92, 111: the walk figure, 400 x 1000 with the feet at the origin; drawn at
# 0.15 x 0.12, so 60 x 120 like its collision box ----
SKIN = "#f0c39a"
SHIRT = "#2a9d8f"
TROUSERS = "#264653"
HAIR = "#3b2a20"
SHOE = "#1d1d1d"

def limb(x0, y0, a1, l1, a2, l2, colour, width):
    # Two segments from (x0, y0), angles from straight down, in degrees (positive forwards).
    x1 = x0 + l1 * math.sin(math.radians(a1))
    y1 = y0 + l1 * math.cos(math.radians(a1))
    x2 = x1 + l2 * math.sin(math.radians(a1 + a2))
    y2 = y1 + l2 * math.cos(math.radians(a1 + a2))
    return (f'    <path d="M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f}" stroke="{colour}" '
            f'stroke-width="{width}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>\n', x2, y2)

def figure(lift, hip_l, knee_l, hip_r, knee_r, sh_l, el_l, sh_r, el_r, lean=0):
    # The figure faces right; y grows downwards; the feet rest at y 1000 when lift is 0.
    hip_y = 560 - lift
    out = [f'  <g transform="rotate({lean} 200 {hip_y})">\n']
    back_leg, fx, fy = limb(200, hip_y, hip_l, 220, knee_l, 210, TROUSERS, 70)
    out.append(back_leg.replace(TROUSERS, "#1b323c"))
    out.append(f'    <ellipse cx="{fx + 22:.1f}" cy="{fy:.1f}" rx="44" ry="18" fill="{SHOE}"/>\n')
    back_arm, _, _ = limb(200, hip_y - 300, sh_l, 150, el_l, 140, "#1f7a6f", 46)
    out.append(back_arm)
    out.append(f'    <rect x="140" y="{hip_y - 340}" width="120" height="360" rx="50" fill="{SHIRT}"/>\n')
    front_leg, fx, fy = limb(200, hip_y, hip_r, 220, knee_r, 210, TROUSERS, 70)
    out.append(front_leg)
    out.append(f'    <ellipse cx="{fx + 22:.1f}" cy="{fy:.1f}" rx="44" ry="18" fill="{SHOE}"/>\n')
    front_arm, hx, hy = limb(200, hip_y - 300, sh_r, 150, el_r, 140, SHIRT, 46)
    out.append(front_arm)
    out.append(f'    <circle cx="{hx:.1f}" cy="{hy:.1f}" r="24" fill="{SKIN}"/>\n')
    out.append(f'    <rect x="186" y="{hip_y - 380}" width="28" height="50" fill="{SKIN}"/>\n')
    out.append(f'    <circle cx="205" cy="{hip_y - 450}" r="86" fill="{SKIN}"/>\n')
    out.append(f'    <path d="M120 {hip_y - 460} A86 86 0 0 1 290 {hip_y - 470} L250 {hip_y - 490} L150 {hip_y - 470} Z" fill="{HAIR}"/>\n')
    out.append(f'    <circle cx="240" cy="{hip_y - 455}" r="9" fill="#222222"/>\n')
    out.append(f'    <path d="M232 {hip_y - 410} Q248 {hip_y - 400} 262 {hip_y - 414}" stroke="#8a4b3a" stroke-width="6" fill="none" stroke-linecap="round"/>\n')
    out.append("  </g>\n")
    return "".join(out)

stand = []
for k in range(4):
    breath = 6 * math.sin(k * math.pi / 2)
    stand.append(svg(f"64_walk_stand_{k}.svg", 400, 1000,
                     figure(-breath * 0.3, -4, 2, 4, -2, -6 - breath, 10, 8 + breath, 12),
                     f"The walk figure standing, frame {k} of a slow breath; feet at the origin."))
entry(64, "spr_walk_stand", 400, 1000, 200, 1000, stand, bbox=[130, 60, 270, 999])

walk = []
for k in range(8):
    p = 2 * math.pi * k / 8
    swing = 32 * math.sin(p)
    walk.append(svg(f"92_walk_run_{k}.svg", 400, 1000,
                    figure(10 * abs(math.cos(p)), -swing, 10 + 30 * max(0, math.sin(p + 1.2)),
                           swing, 10 + 30 * max(0, -math.sin(p + 1.2)),
                           swing * 1.2, -40, -swing * 1.2, -40, lean=6),
                    f"The walk figure running, frame {k} of 8 (one stride); feet at the origin."))
entry(92, "spr_walk_run", 400, 1000, 200, 1000, walk, bbox=[90, 40, 310, 999])

jump = []
for k in range(14):
    if k < 4:    # take-off: crouch and push
        t = k / 3
        f = figure(0, -10 - 10 * t, 40 - 30 * t, 20 + 10 * t, -30 + 20 * t, -40 - 60 * t, -20, 40 + 80 * t, -30)
    elif k < 8:  # rising: frames 4 to 7 repeat while the figure goes up
        w = (k - 4) / 4
        f = figure(20, -30 + 10 * w, 60, 50 - 10 * w, -90, 150 + 10 * w, -20, 160 - 10 * w, -30)
    else:        # falling: frames 8 to 13, the last one held
        t = (k - 8) / 5
        f = figure(10, -20 + 20 * t, 30 - 20 * t, 30 - 20 * t, -40 + 30 * t, 120 - 80 * t, -30, 110 - 70 * t, -20)
    jump.append(svg(f"111_walk_jump_{k}.svg", 400, 1000, f,
                    f"The walk figure jumping, frame {k} of 14: take-off 0-3, rising 4-7, falling 8-13; feet at the origin."))
entry(111, "spr_walk_jump", 400, 1000, 200, 1000, jump, bbox=[60, 20, 340, 999])

lst_path = os.path.join(HERE, "sprites.json")
lst = json.load(open(lst_path))
mine = {e["index"] for e in entries}
lst = [e for e in lst if e["index"] not in mine] + entries
lst.sort(key=lambda e: e["index"])
with open(lst_path, "w") as f:
    f.write("[\n" + ",\n".join("  " + json.dumps(e) for e in lst) + "\n]\n")
