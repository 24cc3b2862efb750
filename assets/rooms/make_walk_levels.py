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


def layers(instances, earth):
    return [
        {"name": "tasti_quiz", "depth": -400, "kind": "instances", "instances": []},
        {"name": "oltre_sopra", "depth": -300, "kind": "instances", "instances": []},
        {"name": "Instances", "depth": 0, "kind": "instances", "instances": instances},
        # Terrain blocks and falling platforms draw at depth 450: the level's art lies
        # behind them, the sky behind everything.
        {"name": "Assets", "depth": 500, "kind": "assets", "sprites": earth},
        {"name": "roads", "depth": 600, "kind": "assets", "sprites": []},
        {"name": "Background", "depth": 1000, "kind": "background", "sprite": -1, "colour": SKY},
    ]


class Level:
    def __init__(self):
        self.coded = []   # instances with creation code, in the order their rows name them
        self.plain = []   # the rest
        self.earth = []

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
                     "layers": layers(self.plain[:2] + self.coded + self.plain[2:], self.earth)})
        return room


def row_top(k):
    return GROUND_Y - ROW * k


def climb(lv, rows, items, flags, lives, falling, columns):
    """The climb's rows 1 to `rows`; the dicts map a row to what stands in it."""
    for k in range(1, rows + 1):
        y = row_top(k)
        (lx0, lx1), (rx0, rx1) = PATTERNS[k % 2]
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
lv.put(VITA, sum(PATTERNS[22 % 2][0]) // 2 + 100, row_top(22) - 60, "walk_hidden")
x, top, bottom, code = walls[0]
lv.put(SOLID, x, top, code, xscale=1, yscale=(bottom - top) / TILE)
climb(lv, ROWS, {3 + 3 * n: key for n, key in enumerate(ITEMS)},
      flags={8, 17, 26, 35, 44, 53, 62, 71, 80, 89}, lives={13, 31, 49, 67},
      falling={5: None, 14: None, 25: None, 36: None, 47: None, 58: None, 70: None, 90: None},
      columns={6: "middle", 10: "end", 20: "middle", 28: "end", 40: "middle", 52: "end",
               64: "middle", 76: "end", 88: "middle"})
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
