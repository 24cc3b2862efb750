#!/usr/bin/python3
"""Writes the walk's three levels: platform_room.json (room 4, the one that is played),
platform_room5.json and platform_room4.json (rooms 2 and 3, which nothing enters).
Run from the repository root: /usr/bin/python3 assets/rooms/make_walk_levels.py

A level is a climb: rows of platforms 200 px apart going up from the start ground, which
the world's scroll brings down the screen. Each row holds two platforms, shifted from the
row below so that the figure can jump up from one edge to the next; some rows hold falling
platforms, columns, items, checkpoint flags and extra lives."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Object indices.
CHECKPOINT, WATER, VITA, PLAYER, CADE, SOLID, ITEM = 4, 9, 12, 15, 18, 20, 29
SPR_EARTH = 156
SPR_DECOR, SPR_SKY = 157, 158  # decor frames: 0 bush, 1 flowers, 2 rock, 3 young tree, 4 reeds, 5 cloud, 6 stars
SPR_UNDERSIDE, SPR_PILLAR = 159, 160  # underside frames: 0 earth belly, 1 rock, 2 stone ledge
SKY_BAND = 2500                # the sky turns through one band of spr_walk_sky every 2500 px
SKY_BANDS = 6
ROOM_W, ROOM_H = 2048, 1152
TILE = 64
GROUND_Y = 1000      # the start ground's top edge
ROW = 200            # between two rows of platforms
SKY = 16770751       # a pale sky blue (blue in the high byte)

# The item rows of the played level, in the level's order: creation-code key.
ITEMS = ["item_electric_motor", "item_cow", "item_airplane", "item_cartoon_packaging",
         "item_leaf", "item_bike", "item_megaphone", "item_coal", "item_led", "item_city_map",
         "item_water_canteen", "item_bus", "item_solar_panel", "item_recycle_bin"]

# Two patterns of a row: the left and the right platform, [x0, x1) in pixels.
PATTERNS = [((256, 576), (1216, 1536)), ((512, 832), (1472, 1792))]


def layers(instances, earth, backdrop=()):
    return [
        {"name": "tasti_quiz", "depth": -400, "kind": "instances", "instances": []},
        {"name": "oltre_sopra", "depth": -300, "kind": "instances", "instances": []},
        {"name": "Instances", "depth": 0, "kind": "instances", "instances": instances},
        # Terrain blocks and falling platforms draw at depth 450: the level's art lies
        # behind them, the sky behind everything.
        {"name": "Assets", "depth": 500, "kind": "assets", "sprites": earth},
        {"name": "roads", "depth": 600, "kind": "assets", "sprites": list(backdrop)},
        {"name": "Background", "depth": 1000, "kind": "background", "sprite": -1, "colour": SKY},
    ]


class Level:
    def __init__(self):
        self.coded = []   # instances with creation code, in the order their rows name them
        self.plain = []   # the rest
        self.earth = []
        self.far = []       # far pillars, drawn first on the "Assets" layer
        self.backdrop = []  # the "roads" layer: the sky's bands, clouds and stars

    def put(self, obj, x, y, code=None, xscale=None, yscale=None):
        inst = {"object": obj, "x": x, "y": y}
        if xscale is not None:
            inst["xscale"] = xscale
        if yscale is not None:
            inst["yscale"] = yscale
        if code:
            inst["creation_code"] = code
            self.coded.append(inst)
        else:
            self.plain.append(inst)
        return inst

    def block(self, x0, x1, y, tiles_high=1, code=None, drawn=True):
        """A terrain block covering [x0, x1) from its top edge y, with earth art under
        its grass when it is drawn and wide."""
        xs = (x1 - x0) / TILE
        self.put(SOLID, x0, y, code, xscale=xs, yscale=tiles_high)
        if drawn and xs > 1:
            self.earth.append({"sprite": SPR_EARTH, "x": x0, "y": y + 24, "xscale": xs,
                               "yscale": (TILE * tiles_high - 24) / TILE})

    def build(self, index, name, creation_code):
        room = {"index": index, "name": name, "width": ROOM_W, "height": ROOM_H, "speed": 60,
                "persistent": False, "background_colour": SKY}
        if creation_code:
            room["creation_code"] = creation_code
        room.update({"views_enabled": True,
                     "views": [{"visible": True, "x": 0, "y": 0, "w": ROOM_W, "h": ROOM_H,
                                "port_x": 0, "port_y": 0, "port_w": ROOM_W, "port_h": ROOM_H}],
                     "layers": layers(self.plain[:2] + self.coded + self.plain[2:],
                                      self.far + self.earth,
                                      self.backdrop)})
        return room


def row_top(k):
    return GROUND_Y - ROW * k


# The played level's variety: how many tiles each row's platforms reach beyond the
# pattern on their outer side (away from the platforms they overlap, so every overlap and
# every jump stays as it is).
WIDEN_LEFT = [0, 1, 2, 1, 0, 2, 1]
WIDEN_RIGHT = [1, 0, 2, 0, 1, 2]


# Stretches of rows, from an even row to an even row, where both columns stand two tiles
# further right: the row below a stretch and the one above it overlap its end rows by
# three tiles instead of one, leaving two or more to stand on beside them.
SHIFTED = [(44, 54), (72, 80)]
SHIFT = 2 * TILE


def widened(k, vary):
    """Row k's platforms; with `vary`, each reaches further on its outer side."""
    (lx0, lx1), (rx0, rx1) = PATTERNS[k % 2]
    if not vary:
        return (lx0, lx1), (rx0, rx1)
    el, er = WIDEN_LEFT[k % len(WIDEN_LEFT)] * TILE, WIDEN_RIGHT[k % len(WIDEN_RIGHT)] * TILE
    # Room for the third column: beside it the left platform and the next row's right one
    # reach at most a tile further towards it.
    if k % 2 and third_column(k):
        el = min(el, TILE)
    if k % 2 == 0 and third_column(k - 1):
        er = min(er, TILE)
    d = SHIFT if any(a <= k <= b for a, b in SHIFTED) else 0
    if k % 2 == 0:  # the left platform's outer end is its left one, the right's its left one
        return (lx0 - el + d, lx1 + d), (rx0 - er + d, rx1 + d)
    return (lx0 + d, lx1 + el + d), (rx0 + d, rx1 + er + d)


# The look under each platform, by row: None for the plain earth slab, else a frame of
# spr_walk_underside and how deep it hangs below the block's top; the left and the right
# column turn through their own cycles, so that neighbouring rows differ.
LOOK_LEFT = [None, (0, 120), None, (2, 110), (1, 150), None, (0, 90), None, (1, 130)]
LOOK_RIGHT = [(1, 140), None, (0, 110), (2, 110), None, (0, 150), (1, 120), None]


def underside(lv, k, x0, x1, look):
    """What hangs under a platform, over all of it but the inner tile, where the rows above
    and below overlap it (the right end on even rows, the left one on odd rows), so that
    the figure walking there keeps the plain slab's headroom."""
    if look is None:
        return
    frame, depth = look
    a, b = (x0, x1 - TILE) if k % 2 == 0 else (x0 + TILE, x1)
    top = row_top(k) + 56
    lv.earth.append({"sprite": SPR_UNDERSIDE, "x": a, "y": top, "xscale": (b - a) / 320,
                     "yscale": (row_top(k) + depth - top) / 192, "image_index": frame})


def middle(k, vary):
    """The third column, on the odd rows of its stretches, in the middle: a platform of
    four tiles (three where the neighbours reach further) that overlaps the next row's
    right platform by a tile, so that it is reached from the right column and leads back
    to it, and keeps two tiles from the row's left platform."""
    if not vary or not third_column(k):
        return None
    x1 = widened(k + 1, vary)[1][0] + TILE
    left_end = widened(k, vary)[0][1]
    for tiles in (4, 3):
        if x1 - tiles * TILE - left_end >= 2 * TILE:
            return (x1 - tiles * TILE, x1)
    return None


# The stretches of rows where the third column appears: odd rows whose neighbours have no
# falling tiles and no column in the middle of the right platform, outside the shifted
# stretches.
THIRD_COLUMN = [(1, 3), (9, 11), (27, 33), (81, 85), (93, 99)]


def third_column(k):
    return k % 2 == 1 and any(a <= k <= b for a, b in THIRD_COLUMN)
# The rows whose right platform stands on a far pillar rising from the same column two rows
# below (same pattern, 400 px down), under its outer end; away from the third column.
PILLARS = {18, 24, 46, 50, 74, 80, 98}


def decorate(lv, k, left, right, falling, columns, flags):
    """Plants, rocks and young trees on the platforms, behind the blocks (the grass hides
    their feet); on the figure's own platforms only low flowers and reeds, at the outer
    end, so that nothing looks like an obstacle."""
    y = row_top(k)
    (lx0, lx1), (rx0, rx1) = left, right
    outer_l = lx0 + 40 if k % 2 == 0 else lx1 - 40
    if k not in flags and k % 3 != 0:
        lv.earth.append({"sprite": SPR_DECOR, "x": outer_l, "y": y, "xscale": 0.6, "yscale": 0.6,
                         "image_index": 1 if k % 2 else 4})
    if k in falling:
        return
    frames = [0, 3, 2, 0, 1, 3, 4]
    spots = [rx0 + 70, rx1 - 90] if k not in columns else [rx0 + 40]
    for n, x in enumerate(spots[: 1 + (k % 2)]):
        frame = frames[(k + 3 * n) % len(frames)]
        scale = 0.9 if frame in (0, 3) else 0.7
        lv.earth.append({"sprite": SPR_DECOR, "x": x, "y": y, "xscale": scale, "yscale": scale,
                         "image_index": frame})


def sky(lv, rows):
    """The sky's bands up the climb, each stretched across the room from the one below,
    and clouds in the day bands, stars in the night ones."""
    import random
    rnd = random.Random(4)
    foot = GROUND_Y - 300
    for b in range(SKY_BANDS):
        top = foot - SKY_BAND if b < SKY_BANDS - 1 else row_top(rows + 6)
        lv.backdrop.append({"sprite": SPR_SKY, "x": 0, "y": top, "xscale": ROOM_W / 64,
                            "yscale": (foot - top) / 512, "image_index": b})
        foot = top
    for y in range(GROUND_Y - 400, row_top(rows + 4), -420):
        band = (GROUND_Y - 300 - y) / SKY_BAND
        frame = 5 if band < 3.6 else 6
        lv.backdrop.append({"sprite": SPR_DECOR, "x": rnd.uniform(120, ROOM_W - 120), "y": y,
                            "xscale": rnd.uniform(0.9, 1.6) if frame == 5 else 1,
                            "yscale": rnd.uniform(0.7, 1.1) if frame == 5 else 1,
                            "alpha": 0.8 if frame == 5 else 0.9, "image_index": frame})


def climb(lv, rows, items, flags, lives, falling, columns, vary=False):
    """The climb's rows 1 to `rows`; the dicts map a row to what stands in it. `vary`
    widens the platforms outward, gives them their looks, adds the third column, pillars
    and decoration and turns the sky."""
    if vary:
        sky(lv, rows)
    busy = set(falling) | set(columns)
    for k in range(1, rows + 1):
        y = row_top(k)
        (lx0, lx1), (rx0, rx1) = widened(k, vary)
        if k in falling:  # the right platform is a line of falling tiles
            lv.block(lx0, lx1, y)
            for x in range(rx0, rx1, TILE):
                lv.put(CADE, x, y, falling[k] if x == rx0 else None)
        else:
            lv.block(lx0, lx1, y)
            lv.block(rx0, rx1, y)
        if k in columns:  # a column on the right platform: at its end, or in its middle
            cx = rx1 - TILE if columns[k] == "end" else rx0 + 2 * TILE
            lv.block(cx, cx + TILE, y - 2 * TILE, tiles_high=2)
        if vary:
            underside(lv, k, lx0, lx1, LOOK_LEFT[k % len(LOOK_LEFT)])
            if k not in falling:
                underside(lv, k, rx0, rx1, LOOK_RIGHT[k % len(LOOK_RIGHT)])
            mid = middle(k, vary)
            if mid:
                lv.block(mid[0], mid[1], y)
                underside(lv, k, mid[0], mid[1], (1 + (k // 2) % 2, 140))
                lv.earth.append({"sprite": SPR_DECOR, "x": mid[0] + 44, "y": y, "xscale": 0.6,
                                 "yscale": 0.6, "image_index": (1, 4)[(k // 2) % 2]})
            if k in PILLARS and not busy & {k, k - 2}:
                px = max(rx0, widened(k - 2, vary)[1][0]) + 8
                lv.far.append({"sprite": SPR_PILLAR, "x": px, "y": y + 60, "xscale": 0.75,
                               "yscale": (2 * ROW - 60) / 256})
            decorate(lv, k, (lx0, lx1), (rx0, rx1), falling, columns, flags)
        mid_l = (lx0 + lx1) // 2
        if k in items:
            lv.put(ITEM, mid_l, y - 70, items[k])
        if k in flags:
            lv.put(CHECKPOINT, lx0 + 40, y)
        if k in lives:
            lv.put(VITA, mid_l, y - 60)


def start(lv):
    """The player on the start ground, and the sea near the room's bottom edge."""
    lv.put(PLAYER, 420, GROUND_Y)
    lv.put(WATER, 0, ROOM_H - 64, xscale=ROOM_W / 64, yscale=1)
    lv.block(0, ROOM_W, GROUND_Y, tiles_high=3)


def walls_for(rows, code, pieces):
    """Invisible walls just outside the room's sides, cut into `pieces` segments each."""
    top = row_top(rows + 5)
    height = (ROOM_H + 256) - top
    step = height / pieces
    out = []
    for side in (-TILE, ROOM_W):
        for p in range(pieces):
            out.append((side, top + p * step, top + (p + 1) * step, code))
    return out


def write(room, filename):
    with open(os.path.join(HERE, filename), "w") as f:
        json.dump(room, f, indent=1)
        f.write("\n")


# ---- platform_room (room 4): the played level ----
lv = Level()
ROWS = 100
start(lv)
# Creation-code rows in the level's order: a hidden extra life (a secret beside the
# second checkpoint), one undrawn block, the fourteen items, five more undrawn blocks;
# the undrawn blocks are the walls at the room's sides, which keep the figure in sight.
walls = walls_for(ROWS, "walk_no_grass", 3)
lv.put(VITA, sum(widened(22, True)[0]) // 2 + 100, row_top(22) - 60, "walk_hidden")
x, top, bottom, code = walls[0]
lv.put(SOLID, x, top, code, xscale=1, yscale=(bottom - top) / TILE)
climb(lv, ROWS, {3 + 3 * n: key for n, key in enumerate(ITEMS)},
      flags={8, 17, 26, 35, 44, 53, 62, 71, 80, 89}, lives={13, 31, 49, 67},
      falling={5: None, 14: None, 25: None, 36: None, 47: None, 58: None, 70: None, 90: None},
      columns={6: "middle", 10: "end", 20: "middle", 28: "end", 40: "middle", 52: "end",
               64: "middle", 76: "end", 88: "middle"}, vary=True)
for x, top, bottom, code in walls[1:]:
    lv.put(SOLID, x, top, code, xscale=1, yscale=(bottom - top) / TILE)
write(lv.build(4, "platform_room", "platform_room"), "platform_room.json")

# ---- platform_room5 (room 2): one platform placed triggered, thirteen items ----
lv = Level()
ROWS5 = 60
start(lv)
climb(lv, ROWS5, {3 + 3 * n: key for n, key in enumerate(ITEMS[:13])}, flags={10, 25, 40},
      lives={18}, falling={5: "walk_triggered", 30: None}, columns={12: "end"})
# The triggered platform comes first of the coded rows.
lv.coded.sort(key=lambda i: 0 if i["object"] == CADE else 1)
for x, top, bottom, _ in walls_for(ROWS5, None, 1):
    lv.put(SOLID, x, top, None, xscale=1, yscale=(bottom - top) / TILE)
write(lv.build(2, "platform_room5", "platform_room5"), "platform_room5.json")

# ---- platform_room4 (room 3): two platforms placed triggered, three coal items ----
lv = Level()
ROWS4 = 30
start(lv)
climb(lv, ROWS4, {6: "walk_bad_item", 14: "walk_bad_item", 22: "walk_bad_item"}, flags={12},
      lives=set(), falling={4: "walk_triggered", 9: "walk_triggered"},
      columns={})
lv.coded.sort(key=lambda i: 0 if i["object"] == CADE else 1)
for x, top, bottom, _ in walls_for(ROWS4, None, 1):
    lv.put(SOLID, x, top, None, xscale=1, yscale=(bottom - top) / TILE)
write(lv.build(3, "platform_room4", None), "platform_room4.json")
