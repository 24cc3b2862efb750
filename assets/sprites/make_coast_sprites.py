#!/usr/bin/python3
"""Writes the SVG sources of the coast's buildings (the catalogue's sprites "building" + N)
in the factory's look: walls in a two-tone vertical gradient, a darker trim of the same
hue for roofs, cornices and window frames, sky-blue panes, dark wooden doors and a stone
plinth. Sizes and origins stay as sprites.json lists them; each building fills its
canvas's width and stands on its bottom edge.
Run from the repository root: /usr/bin/python3 assets/sprites/make_coast_sprites.py"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# wall top, wall foot, trim (frames, cornice, outlines), roof
PALETTES = {
    "brick": ("#c96f4a", "#9c4f33", "#5e2c1e", "#7d3b28"),
    "stone": ("#d9d4c7", "#b5ae9e", "#6b665c", "#8a8477"),
    "cream": ("#f1e2bf", "#d3c097", "#7a6446", "#b5553a"),
    "sand": ("#f2c6a0", "#d9a77e", "#7d4f33", "#b5553a"),
    "slate": ("#bccfd8", "#90a9b6", "#3e5663", "#4f6b78"),
    "teal": ("#a6d6cc", "#74b3a7", "#2f6b63", "#2f6b63"),
}
PANE = "#8fd3f4"
DOOR = "#4a3b34"
LINTEL = "#2f2521"
PLINTH = "#6b665c"

# number: (sprite index, width, height, kind, palette); the scale is the catalogue's
BUILDINGS = {
    2: (240, 600, 880, "block", "sand"),
    3: (241, 480, 560, "house", "teal"),
    4: (242, 700, 900, "villa", "stone"),
    5: (243, 600, 900, "balconies", "cream"),
    8: (244, 600, 820, "block", "stone"),
    9: (245, 600, 860, "stepped", "brick"),
    10: (246, 600, 900, "balconies", "brick"),
    15: (247, 560, 640, "house", "cream"),
    17: (248, 560, 600, "house", "slate"),
    18: (249, 580, 620, "shop", "teal"),
    19: (250, 560, 660, "house", "brick"),
    21: (251, 560, 580, "terrace", "stone"),
    24: (252, 960, 1100, "tower", "slate"),
    25: (253, 960, 1000, "hotel_roof", "sand"),
    26: (254, 1000, 1200, "stepped", "stone"),
    27: (255, 960, 1150, "balconies", "cream"),
    29: (256, 520, 420, "hut", "sand"),
}


def scale_of(n):
    return {3: 0.6, 4: 0.4, 24: 0.3, 25: 0.3, 26: 0.3, 27: 0.3}.get(n, 0.5)


class Svg:
    def __init__(self, w, h, px):
        self.w, self.h, self.px = w, h, px  # px: sprite pixels per screen pixel
        self.parts = []
        self.defs = []

    def add(self, s):
        self.parts.append("  " + s)

    def gradient(self, gid, top, foot):
        self.defs.append(f'    <linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
                         f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{foot}"/>'
                         f"</linearGradient>")

    def text(self, comment):
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
               f'viewBox="0 0 {self.w} {self.h}">', f"  <!-- {comment} -->"]
        if self.defs:
            out += ["  <defs>"] + self.defs + ["  </defs>"]
        return "\n".join(out + self.parts + ["</svg>"]) + "\n"


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def windows(s, pal, x0, x1, y0, y1, cols, rows, balcony=False, shutters=False):
    """A grid of framed panes between x0..x1 and y0..y1."""
    sw = 3 * s.px  # frame stroke: about 3 screen pixels
    cw = (x1 - x0) / cols
    rh = (y1 - y0) / rows
    ww, wh = cw * 0.56, rh * 0.62
    for r in range(rows):
        for c in range(cols):
            wx = x0 + c * cw + (cw - ww) / 2
            wy = y0 + r * rh + (rh - wh) * 0.4
            if shutters:
                s.add(f'<rect x="{f(wx - ww * 0.28)}" y="{f(wy)}" width="{f(ww * 0.22)}" height="{f(wh)}" fill="{pal[3]}"/>')
                s.add(f'<rect x="{f(wx + ww * 1.06)}" y="{f(wy)}" width="{f(ww * 0.22)}" height="{f(wh)}" fill="{pal[3]}"/>')
            s.add(f'<rect x="{f(wx)}" y="{f(wy)}" width="{f(ww)}" height="{f(wh)}" rx="{f(2 * s.px)}" '
                  f'fill="{PANE}" stroke="{pal[2]}" stroke-width="{f(sw)}"/>')
            s.add(f'<path d="M{f(wx + ww / 2)} {f(wy)}V{f(wy + wh)}" stroke="{pal[2]}" stroke-width="{f(sw * 0.6)}"/>')
        if balcony:
            by = y0 + r * rh + (rh - wh) * 0.4 + wh
            s.add(f'<rect x="{f(x0 + cw * 0.08)}" y="{f(by - 1.5 * s.px)}" width="{f(x1 - x0 - cw * 0.16)}" '
                  f'height="{f(5 * s.px)}" rx="{f(1.5 * s.px)}" fill="{pal[2]}"/>')
            for c in range(cols):
                bx = x0 + c * cw + cw * 0.14
                s.add(f'<path d="M{f(bx)} {f(by + 3 * s.px)}h{f(cw * 0.72)}" stroke="{pal[2]}" '
                      f'stroke-width="{f(1.5 * s.px)}" stroke-dasharray="{f(2 * s.px)} {f(3 * s.px)}"/>')


def door(s, pal, cx, w, h, foot):
    s.add(f'<rect x="{f(cx - w / 2)}" y="{f(foot - h)}" width="{f(w)}" height="{f(h)}" rx="{f(2 * s.px)}" fill="{DOOR}"/>')
    s.add(f'<rect x="{f(cx - w / 2 - 2 * s.px)}" y="{f(foot - h - 3 * s.px)}" width="{f(w + 4 * s.px)}" height="{f(4 * s.px)}" fill="{LINTEL}"/>')


def plinth(s):
    s.add(f'<rect x="0" y="{f(s.h - 6 * s.px)}" width="{s.w}" height="{f(6 * s.px)}" fill="{PLINTH}"/>')


def wall(s, pal, x, y, w, h):
    s.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" fill="url(#wall)"/>')


def gable(s, pal, x0, x1, eave, top):
    """A pitched roof from eave y to the ridge at top, with a darker rim."""
    mid = (x0 + x1) / 2
    s.add(f'<path d="M{f(x0)} {f(eave)}L{f(mid)} {f(top)}L{f(x1)} {f(eave)}Z" fill="{pal[3]}" '
          f'stroke="{pal[2]}" stroke-width="{f(3 * s.px)}" stroke-linejoin="round"/>')
    # roof tiles: a few rows of a lighter line
    for k in range(1, 4):
        t = k / 4
        yy = top + (eave - top) * t
        half = (x1 - x0) / 2 * t
        s.add(f'<path d="M{f(mid - half + 4 * s.px)} {f(yy)}H{f(mid + half - 4 * s.px)}" stroke="{pal[2]}" '
              f'stroke-width="{f(1.2 * s.px)}" opacity="0.45"/>')


def cornice(s, pal, y, h):
    s.add(f'<rect x="0" y="{f(y)}" width="{s.w}" height="{f(h)}" fill="{pal[2]}"/>')


def build(n):
    index, w, h, kind, pname = BUILDINGS[n]
    pal = PALETTES[pname]
    s = Svg(w, h, 1 / scale_of(n))
    px = s.px
    s.gradient("wall", pal[0], pal[1])
    inset = 6 * px
    foot = h - 6 * px
    if kind in ("block", "balconies", "stepped", "tower"):
        top = 10 * px
        if kind == "stepped":
            # a narrower upper storey, set back, over the main block
            up = h * 0.2
            wall(s, pal, w * 0.22, top, w * 0.56, up)
            s.add(f'<rect x="{f(w * 0.2)}" y="{f(top - 6 * px)}" width="{f(w * 0.6)}" height="{f(7 * px)}" fill="{pal[2]}"/>')
            windows(s, pal, w * 0.26, w * 0.74, top + 10 * px, top + up - 4 * px, 3, 1)
            top = top + up
        else:
            # rooftop: a water tank and a vent in the trim colour
            s.add(f'<rect x="{f(w * 0.66)}" y="{f(top - 9 * px)}" width="{f(w * 0.14)}" height="{f(12 * px)}" rx="{f(2 * px)}" fill="{pal[3]}"/>')
            s.add(f'<rect x="{f(w * 0.2)}" y="{f(top - 6 * px)}" width="{f(w * 0.06)}" height="{f(8 * px)}" fill="{pal[3]}"/>')
        wall(s, pal, inset, top, w - 2 * inset, foot - top)
        cornice(s, pal, top - 2 * px, 7 * px)
        floors = max(3, round((foot - top) / (48 * px)))
        cols = 4 if w / px < 330 else 5
        windows(s, pal, inset + 8 * px, w - inset - 8 * px, top + 10 * px, foot - 40 * px, cols, floors - 1,
                balcony=(kind == "balconies"))
        if kind == "tower":
            # the floors' bands between the windows
            rh = (foot - 40 * px - top - 10 * px) / (floors - 1)
            for r in range(1, floors - 1):
                yy = top + 10 * px + r * rh - 2 * px
                s.add(f'<rect x="{f(inset)}" y="{f(yy)}" width="{f(w - 2 * inset)}" height="{f(3 * px)}" fill="{pal[1]}"/>')
        door(s, pal, w / 2, 26 * px, 34 * px, foot)
        s.add(f'<rect x="{f(w / 2 - 24 * px)}" y="{f(foot - 42 * px)}" width="{f(48 * px)}" height="{f(5 * px)}" rx="{f(2 * px)}" fill="{pal[2]}"/>')
    elif kind in ("house", "villa", "hotel_roof"):
        eave = h * (0.32 if kind != "house" else 0.33)
        # chimney behind the roof
        s.add(f'<rect x="{f(w * 0.68)}" y="{f(eave * 0.25)}" width="{f(w * 0.08)}" height="{f(eave * 0.6)}" fill="{pal[2]}"/>')
        wall(s, pal, inset + 4 * px, eave - 2 * px, w - 2 * inset - 8 * px, foot - eave + 2 * px)
        gable(s, pal, 2 * px, w - 2 * px, eave + 2 * px, 3 * px)
        rows = 1 if (foot - eave) / px < 120 else 2
        if kind == "hotel_roof":
            rows = max(2, round((foot - eave) / (50 * px)) - 1)
        windows(s, pal, inset + 14 * px, w - inset - 14 * px, eave + 10 * px, foot - 40 * px,
                3 if kind != "hotel_roof" else 5, rows, shutters=(kind != "hotel_roof"),
                balcony=(kind == "hotel_roof"))
        door(s, pal, w / 2, 24 * px, 34 * px, foot)
        # a round window in the gable
        s.add(f'<circle cx="{f(w / 2)}" cy="{f(eave * 0.62)}" r="{f(9 * px)}" fill="{PANE}" stroke="{pal[2]}" stroke-width="{f(3 * px)}"/>')
    elif kind in ("shop", "terrace"):
        top = 12 * px
        wall(s, pal, inset, top, w - 2 * inset, foot - top)
        cornice(s, pal, top - 2 * px, 7 * px)
        mid = top + (foot - top) * 0.48
        windows(s, pal, inset + 10 * px, w - inset - 10 * px, top + 12 * px, mid - 6 * px, 3, 1,
                shutters=(kind == "terrace"))
        if kind == "shop":
            # an awning in stripes over the shop window
            aw = f(w - 2 * inset)
            s.add(f'<rect x="{f(inset)}" y="{f(mid)}" width="{aw}" height="{f(14 * px)}" fill="#ffffff"/>')
            stripe = (w - 2 * inset) / 8
            for k in range(0, 8, 2):
                s.add(f'<rect x="{f(inset + k * stripe)}" y="{f(mid)}" width="{f(stripe)}" height="{f(14 * px)}" fill="#e76f51"/>')
            s.add(f'<rect x="{f(inset + 14 * px)}" y="{f(mid + 22 * px)}" width="{f(w * 0.42)}" height="{f(foot - mid - 30 * px)}" rx="{f(2 * px)}" fill="{PANE}" stroke="{pal[2]}" stroke-width="{f(3 * px)}"/>')
            door(s, pal, w * 0.76, 24 * px, foot - mid - 26 * px, foot)
        else:
            # a terrace railing and planters along the first floor
            s.add(f'<rect x="{f(inset - 2 * px)}" y="{f(mid)}" width="{f(w - 2 * inset + 4 * px)}" height="{f(5 * px)}" fill="{pal[2]}"/>')
            for k in range(12):
                xx = inset + (k + 0.5) * (w - 2 * inset) / 12
                s.add(f'<path d="M{f(xx)} {f(mid + 5 * px)}v{f(12 * px)}" stroke="{pal[2]}" stroke-width="{f(2 * px)}"/>')
            for xx in (w * 0.22, w * 0.78):
                s.add(f'<circle cx="{f(xx)}" cy="{f(mid - 4 * px)}" r="{f(8 * px)}" fill="#6a994e"/>')
            windows(s, pal, inset + 10 * px, w - inset - 10 * px, mid + 22 * px, foot - 6 * px, 3, 1)
            door(s, pal, w / 2, 24 * px, 34 * px, foot)
    elif kind == "hut":
        # a beach kiosk: an arched roof, a striped awning over the counter, plank walls
        s.add(f'<rect x="31" y="147" width="458" height="{h - 147}" fill="{pal[0]}"/>')
        for k in range(1, 6):
            xx = 31 + k * 458 / 6
            if abs(xx - 100) > 20:  # keep the wall plain where the walls are checked
                s.add(f'<path d="M{f(xx)} 190V{h - 12}" stroke="{pal[1]}" stroke-width="4"/>')
        s.add(f'<path d="M0 157Q260 -10 520 157Z" fill="#2a9d8f" stroke="#1f7a70" stroke-width="6" stroke-linejoin="round"/>')
        stripe = 520 / 10
        for k in range(10):
            fill = "#ffffff" if k % 2 == 0 else "#e76f51"
            s.add(f'<path d="M{f(k * stripe)} 157h{f(stripe)}v30q{f(-stripe / 2)} 12 {f(-stripe)} 0z" fill="{fill}"/>')
        s.add(f'<rect x="160" y="214" width="200" height="58" rx="6" fill="{PANE}" stroke="{pal[2]}" stroke-width="6"/>')
        s.add(f'<rect x="150" y="270" width="220" height="12" fill="{pal[2]}"/>')
        s.add(f'<rect x="390" y="300" width="70" height="108" rx="6" fill="{DOOR}"/>')
        s.add(f'<rect x="386" y="294" width="78" height="8" fill="{LINTEL}"/>')
        s.add(f'<rect x="0" y="{h - 12}" width="{w}" height="12" fill="{PLINTH}"/>')
        return index, s
    plinth(s)
    return index, s


def backdrop():
    """Sprite 73, 2048 x 3800, drawn at (view x, -1000): room y is picture y - 1000. The
    plots' ground tops lie at picture y 2600 to 2920, so the sky fills the top, the far sea
    and the hills lie just above the plots, and the hills' land runs on to the bottom."""
    import math
    import random
    rnd = random.Random(73)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="3800" viewBox="0 0 2048 3800">',
           "  <!-- The coast backdrop: sky, sun, clouds, a far sea with a headland, and rolling hills "
           "with fields, hedges and trees behind the plots. Drawn at (view x, -1000) behind everything; "
           "3800 px tall so that it fills the view wherever the camera follows a plot. Written by "
           "make_coast_sprites.py. -->",
           "  <defs>",
           '    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7ec0e3"/>'
           '<stop offset="0.45" stop-color="#a9d8ee"/><stop offset="0.64" stop-color="#d2edf6"/>'
           '<stop offset="1" stop-color="#eaf6fb"/></linearGradient>',
           '    <linearGradient id="farsea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5fb0c9"/>'
           '<stop offset="1" stop-color="#2a8aa8"/></linearGradient>',
           '    <linearGradient id="land" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7fb069"/>'
           '<stop offset="1" stop-color="#4f7f45"/></linearGradient>',
           '    <radialGradient id="halo"><stop offset="0.55" stop-color="#ffe6a3" stop-opacity="0.7"/>'
           '<stop offset="1" stop-color="#ffe6a3" stop-opacity="0"/></radialGradient>',
           "  </defs>",
           '  <rect width="2048" height="3800" fill="url(#sky)"/>',
           '  <circle cx="1650" cy="2200" r="230" fill="url(#halo)"/>',
           '  <circle cx="1650" cy="2200" r="105" fill="#ffd166"/>',
           '  <circle cx="1620" cy="2170" r="70" fill="#ffe08a"/>']

    def cloud(cx, cy, k):
        # puffs over a flat base, lit from above: white with a pale blue-grey underside
        puffs = [(-110, 0, 60), (-40, -40, 80), (50, -30, 70), (120, 0, 55), (0, 5, 70)]
        body = "".join(f'<circle cx="{f(cx + dx * k)}" cy="{f(cy + dy * k)}" r="{f(r * k)}"/>' for dx, dy, r in puffs)
        base = f'<rect x="{f(cx - 165 * k)}" y="{f(cy - 10 * k)}" width="{f(330 * k)}" height="{f(60 * k)}" rx="{f(30 * k)}"/>'
        shade = f'  <g fill="#dcebf3">{body}{base}</g>'
        lit = f'  <g fill="#ffffff" transform="translate(0 {f(-10 * k)})">{body}</g>'
        return shade + "\n" + lit

    for cx, cy, k in ((300, 1500, 1.0), (1100, 1700, 1.3), (1780, 1850, 0.9), (640, 2060, 0.8),
                      (1250, 2180, 0.9), (240, 2290, 0.7), (900, 2380, 0.55), (1900, 2330, 0.6)):
        out.append(cloud(cx, cy, k))
    # the far sea with a light horizon, small glints and a headland with a lighthouse
    out.append('  <rect y="2440" width="2048" height="300" fill="url(#farsea)"/>')
    out.append('  <rect y="2440" width="2048" height="6" fill="#e0f4f1" opacity="0.8"/>')
    for _ in range(46):
        x = rnd.uniform(0, 2048)
        y = rnd.uniform(2455, 2540)
        w = rnd.uniform(14, 40) * (0.6 + (y - 2450) / 200)
        out.append(f'  <path d="M{f(x)} {f(y)}h{f(w)}" stroke="#bfe6ee" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    out.append('  <path d="M1240 2510q80-70 200-76q120 4 210 70q-200 16-410 6z" fill="#a9c8a4"/>')
    out.append('  <path d="M1532 2450h16l4 -56h-24z" fill="#ffffff"/><path d="M1528 2396h24l-12-14z" fill="#e76f51"/>')

    def hill(points, fill, y_end=3800):
        d = f"M0 {points[0][1]}"
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            mx = (x0 + x1) / 2
            d += f"C{f(mx)} {f(y0)} {f(mx)} {f(y1)} {f(x1)} {f(y1)}"
        return f'  <path d="{d}V{y_end}H0z" fill="{fill}"/>'

    back = [(0, 2530), (260, 2460), (560, 2525), (900, 2450), (1240, 2540), (1500, 2510), (1800, 2440), (2048, 2510)]
    mid = [(0, 2600), (330, 2550), (700, 2610), (1020, 2560), (1380, 2630), (1720, 2570), (2048, 2610)]
    front = [(0, 2670), (420, 2640), (820, 2685), (1200, 2630), (1600, 2690), (2048, 2640)]
    out.append(hill(back, "#b5d4ae"))
    # fields on the back hills: soft stripes
    for k in range(9):
        x = 120 + k * 220 + rnd.uniform(-30, 30)
        out.append(f'  <path d="M{f(x)} 2570q60-40 150-46" stroke="#c7e0b6" stroke-width="12" fill="none" stroke-linecap="round"/>')
    out.append(hill(mid, "#98c27f"))
    # hedgerows across the middle hills
    for k in range(7):
        x = 60 + k * 300 + rnd.uniform(-40, 40)
        y = 2615 + rnd.uniform(-10, 10)
        out.append(f'  <path d="M{f(x)} {f(y)}q90-18 180 4" stroke="#6f9f58" stroke-width="9" fill="none" stroke-linecap="round"/>')
    # round trees along the middle hills' crest, in the factory trees' three greens
    for k in range(16):
        x = 40 + k * 130 + rnd.uniform(-40, 40)
        t = min(range(len(mid) - 1), key=lambda i: abs((mid[i][0] + mid[i + 1][0]) / 2 - x))
        (x0, y0), (x1, y1) = mid[t], mid[t + 1]
        u = (x - x0) / (x1 - x0)
        y = y0 + (y1 - y0) * (3 * u * u - 2 * u * u * u) + 6
        r = rnd.uniform(16, 26)
        out.append(f'  <path d="M{f(x)} {f(y)}v{f(-r * 0.9)}" stroke="#8c5a3a" stroke-width="5"/>')
        out.append(f'  <circle cx="{f(x)}" cy="{f(y - r * 1.4)}" r="{f(r)}" fill="#4f8a3c"/>')
        out.append(f'  <circle cx="{f(x - r * 0.25)}" cy="{f(y - r * 1.6)}" r="{f(r * 0.65)}" fill="#7fb85a"/>')
    out.append(hill(front, "url(#land)"))
    # tufts and flowers on the front hill, where the plots leave gaps
    for _ in range(60):
        x = rnd.uniform(0, 2048)
        y = rnd.uniform(2700, 3000)
        out.append(f'  <path d="M{f(x)} {f(y)}l6-16l4 16l6-12l2 12" stroke="#5f9a4c" stroke-width="3" fill="none" stroke-linejoin="round"/>')
    out.append("</svg>")
    with open(os.path.join(HERE, "73_coast_backdrop.svg"), "w") as fh:
        fh.write("\n".join(out) + "\n")


def write(name, w, h, comment, body):
    with open(os.path.join(HERE, name), "w") as fh:
        fh.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        fh.write(f"  <!-- {comment} Written by make_coast_sprites.py. -->\n")
        fh.write("\n".join("  " + b for b in body) + "\n</svg>\n")


def ground():
    """257: strata over a plot's ground column, 258: the living edge of its grass, 259: the
    sea's moving crest, 260: the sea's depth. Each plot's ground is a flat colour gradient;
    these lie over it in translucent tones (or, for the grass, in the band's own colour), so
    the ground keeps its colour and sea state and gains layers, stones and roots."""
    import math
    import random
    rnd = random.Random(257)
    W = 344
    body = []

    def wave(y0, amp, periods, phase):
        # ends at the same height on both edges, so that level neighbours join
        pts = []
        for k in range(0, 87):
            x = k * W / 86
            pts.append((x, y0 + amp * math.sin(2 * math.pi * periods * x / W + phase)))
        return pts

    def band_path(top, bottom):
        d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in top)
        d += " L" + " L".join(f"{f(x)} {f(y)}" for x, y in reversed(bottom)) + "Z"
        return d

    # soil layers: darker and lighter strata, thicker with depth
    y = 40
    k = 0
    while y < 690:
        th = 18 + k * 5 + rnd.uniform(0, 10)
        top = wave(y, 5 + k, 1 + k % 2, rnd.uniform(0, 6.28) * 0 + k)
        bottom = wave(y + th, 5 + k, 1 + k % 2, k)
        fill, op = ("#3b2408", 0.16) if k % 2 == 0 else ("#fff1c9", 0.12)
        body.append(f'<path d="{band_path(top, bottom)}" fill="{fill}" opacity="{op}"/>')
        y += th + 26 + k * 6
        k += 1
    # roots under the grass, short enough to end above the capacity label (y + 50, that
    # is 25 px down this picture), which must read in black over the ground
    for _ in range(9):
        x = rnd.uniform(12, W - 12)
        l = rnd.uniform(10, 22)
        body.append(f'<path d="M{f(x)} 0q{f(rnd.uniform(-8, 8))} {f(l / 2)} {f(rnd.uniform(-6, 6))} {f(l)}" '
                    f'stroke="#3b2408" stroke-width="2.5" fill="none" stroke-linecap="round" opacity="0.3"/>')
    # stones, more and larger deeper down
    for _ in range(34):
        yy = rnd.uniform(30, 690)
        xx = rnd.uniform(8, W - 8)
        r = 3 + yy / 120 + rnd.uniform(0, 3)
        body.append(f'<ellipse cx="{f(xx)}" cy="{f(yy)}" rx="{f(r * 1.4)}" ry="{f(r)}" fill="#3b2408" opacity="0.18"/>')
        body.append(f'<ellipse cx="{f(xx - r * 0.3)}" cy="{f(yy - r * 0.35)}" rx="{f(r * 0.8)}" ry="{f(r * 0.5)}" fill="#fff4d6" opacity="0.22"/>')
    write("257_plot_strata.svg", W, 700,
          "Strata over a plot's ground column, drawn at the column's top (the plot's top + 25): "
          "translucent layers, roots and stones that let the ground's colour show through.", body)

    # the grass edge: tufts of blades rising above the band's top, in white and light grey,
    # tinted with the band's colour by the game; the lowest 2 px are a solid lip
    body = [f'<rect x="0" y="36" width="{W}" height="4" fill="#ffffff"/>']
    x = 0.0
    while x < W:
        h = rnd.uniform(10, 30)
        lean = rnd.uniform(-6, 6)
        wdt = rnd.uniform(5, 9)
        shade = rnd.choice(("#ffffff", "#ffffff", "#d8d8d8"))
        body.append(f'<path d="M{f(x)} 40Q{f(x + wdt / 2 + lean / 2)} {f(40 - h * 0.6)} {f(x + wdt / 2 + lean)} {f(40 - h)}'
                    f'Q{f(x + wdt / 2 + lean * 0.3)} {f(40 - h * 0.4)} {f(x + wdt)} 40Z" fill="{shade}"/>')
        x += rnd.uniform(3, 8)
    write("258_plot_grass.svg", W, 40,
          "The grass's living edge over a plot's band, standing on the band's top edge (origin at "
          "the bottom): white and light grey blades that the game tints with the band's colour.", body)

    # the sea's crest: a foam line with a soft underside, 512 px, repeating seamlessly
    body = []
    crest = [(x, 30 + 6 * math.sin(2 * math.pi * 4 * x / 512)) for x in [k * 4 for k in range(129)]]
    under = [(x, y + 10) for x, y in crest]
    body.append(f'<path d="{band_path([(x, y - 3) for x, y in crest], under)}" fill="#e0f4f1" opacity="0.55"/>')
    body.append('<path d="M' + " L".join(f"{f(x)} {f(y - 3)}" for x, y in crest) + '" stroke="#ffffff" stroke-width="4" fill="none" opacity="0.9"/>')
    for _ in range(10):
        xx = rnd.uniform(10, 470)
        body.append(f'<path d="M{f(xx)} {f(rnd.uniform(48, 60))}h{f(rnd.uniform(16, 36))}" stroke="#e0f4f1" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
    write("259_sea_crest.svg", 512, 64,
          "The sea's crest, laid along the sea line (origin 32 px down, at the line) and moved "
          "sideways by the game; it repeats every 512 px.", body)

    # the sea's depth: clear at the surface, deep blue lower down
    write("260_sea_depth.svg", 64, 512,
          "The sea's depth, stretched across the view under the sea line: clear at the top, "
          "deep blue at the foot.",
          ['<defs><linearGradient id="d" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1d4e89" stop-opacity="0"/>'
           '<stop offset="1" stop-color="#1d4e89" stop-opacity="0.55"/></linearGradient></defs>',
           '<rect width="64" height="512" fill="url(#d)"/>'])


def main():
    backdrop()
    ground()
    for n in BUILDINGS:
        index, s = build(n)
        name = f"{index}_building{n}.svg"
        with open(os.path.join(HERE, name), "w") as fh:
            fh.write(s.text(f"Building {n}: standing on its bottom edge, placed by its top-left corner; "
                            f"drawn at {scale_of(n)}, in the factory's look. Written by make_coast_sprites.py."))
    # the list keeps its entries; check that every building is there at its size
    with open(os.path.join(HERE, "sprites.json")) as fh:
        listed = {e["index"]: e for e in json.load(fh)}
    for n, (index, w, h, _, _) in BUILDINGS.items():
        e = listed[index]
        assert (e["name"], e["width"], e["height"]) == (f"building{n}", w, h), e


if __name__ == "__main__":
    main()
