#!/usr/bin/env python3
"""Writes heavy.tmx beside this script: the busy level the play-scene
benchmarks run on.

The map has the shape of the game's own level files (a 64-pixel "Ground"
tile layer in csv over "Tileset.png", then the object groups with typed
properties) and is about three times as busy as a large level:
  - a rolling ground of flat and sloped pieces across the whole width, with a
    wall near the right end, so that the walking hero turns there and at the
    level's left wall and keeps walking for as long as a benchmark runs; a
    pit in it is bridged by a falling platform that drops under the hero;
  - five rows of ledges above it (some sloped, some climbable, some asking for
    the umbrella), reaching into the extended height;
  - falling platforms: pinned ones hanging along the ledges, and unpinned ones
    (in "PlatformsCanDig") that drop at the start and come to rest;
  - diggable pieces.
The goal sits out of reach, so a run never ends in a win. Enemies and traps
are left out while the game has none to build: a map object the build skips
would count for the XML parse only.

Positions below are the game's bottom-up design pixels; the file stores
top-down ones. Run it again after changing the layout; the output is
deterministic.
"""

import os

TILE = 64
EXTEND_WIDTH, EXTEND_HEIGHT = 4096, 1024
WIDTH, HEIGHT = 2048 + EXTEND_WIDTH, 1536 + EXTEND_HEIGHT
COLS, ROWS = WIDTH // TILE, HEIGHT // TILE

BEGIN = (160, 420)
PIT = (2, 3)                       # ground pieces replaced by a pit
END = (WIDTH - 100, HEIGHT - 60)   # above the top row: never reached


def piece(x, y, w, h, h_right=None, group="Platforms", **props):
    return {"x": x, "y": y, "w": w, "h": h, "hr": h if h_right is None else h_right,
            "group": group, "props": props}


def layout():
    pieces = []
    # Rolling ground: heights at each joint, pieces of 128 pixels.
    # Pieces 2 and 3 leave a pit, bridged by a pinned falling platform: the
    # hero's weight drops it and him onto the pit floor, a safe fall.
    heights = [192, 192, 224, 224, 224, 224, 224, 192, 240, 288, 288, 320, 288, 256, 224, 192]
    x, i = 0, 0
    while x < WIDTH:
        left = heights[i % len(heights)]
        right = heights[(i + 1) % len(heights)]
        if i in PIT:
            pieces.append(piece(x, 0, 128, 64, CanDropIcon=True))
        else:
            pieces.append(piece(x, 0, 128, left, right, CanDropIcon=True))
        x += 128
        i += 1
    # 8 pixels of play on each side, so that it falls free instead of wedging.
    pieces.append(piece(128 * PIT[0] + 8, 224 - 48, 240, 48, CanMove=True, Image=1, LeftRight=False, UpDown=False))
    # The wall the hero turns at, standing on the ground.
    pieces.append(piece(WIDTH - 512, 192, 64, 448, Wall=True, Climb=True))
    # Rows of ledges, shifted from row to row.
    for row, bottom in enumerate([640, 1000, 1360, 1720, 2080, 2440]):
        x = 200 + 150 * row
        n = 0
        while x + 320 < WIDTH - 200:
            w = 256 + 64 * (n % 4)
            slope = 48 if n % 5 == 2 else 0
            flags = {"CanDropIcon": True}
            if n % 3 == 0:
                flags["NeedUmbrellaRight"] = True
            if n % 4 == 1:
                flags["NeedUmbrellaLeft"] = True
            if n % 6 == 3:
                flags["Climb"] = True
            pieces.append(piece(x, bottom, w, 48, 48 + slope, **flags))
            # A hanging falling platform in every third gap.
            if n % 3 == 1:
                image = 1 + n % 3
                pieces.append(piece(x + w - 40, bottom + 200, [256, 384, 192][image - 1], 48,
                                    CanMove=True, Image=image, LeftRight=(n % 2 == 0), UpDown=False))
            x += w + 240
            n += 1
    # Diggable blocks on the ledges of the first row.
    for k in range(10):
        pieces.append(piece(400 + 560 * k, 688, 128, 96, group="PlatformsCanDig", CanDig=True, Climb=True))
    # Unpinned falling platforms: they drop at once and land on the second row.
    for k in range(6):
        pieces.append(piece(500 + 900 * k, 1300, 192, 48, group="PlatformsCanDig",
                            CanMove=True, Image=3, CanDropIcon=True))
    return pieces


def inside(p, cx, cy):
    if p["props"].get("CanMove") or cx < p["x"] or cx > p["x"] + p["w"]:
        return False
    top = p["y"] + p["h"] + (p["hr"] - p["h"]) * (cx - p["x"]) / p["w"]
    return p["y"] <= cy <= top


def tile_layer(pieces):
    rows = []
    for r in range(ROWS):
        cells = []
        for c in range(COLS):
            cx, cy = (c + 0.5) * TILE, HEIGHT - (r + 0.5) * TILE
            cell = 0
            for p in pieces:
                if inside(p, cx, cy):
                    top = not inside(p, cx, cy + TILE)
                    cell = (2 if top else 10) + (c % 3)
                    break
            cells.append(str(cell))
        rows.append(",".join(cells))
    return ",\n".join(rows)


def number(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def prop(name, value):
    if isinstance(value, bool):
        return f'    <property name="{name}" type="bool" value="{str(value).lower()}"/>\n'
    return f'    <property name="{name}" type="int" value="{value}"/>\n'


def main():
    pieces = layout()
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           f'width="{COLS}" height="{ROWS}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0">\n',
           ' <tileset firstgid="1" name="ground" tilewidth="64" tileheight="64" tilecount="32" columns="8">\n',
           '  <image source="Tileset.png" width="512" height="256"/>\n </tileset>\n',
           f' <layer id="1" name="Ground" width="{COLS}" height="{ROWS}">\n  <data encoding="csv">\n',
           tile_layer(pieces), '\n  </data>\n </layer>\n']
    next_id = 1
    out.append(' <objectgroup id="2" name="Point">\n')
    for name, (x, y) in (("BeginPoint", BEGIN), ("EndPoint", END)):
        out.append(f'  <object id="{next_id}" name="{name}" x="{x}" y="{HEIGHT - y}">\n   <point/>\n  </object>\n')
        next_id += 1
    out.append(' </objectgroup>\n')
    for group_id, group in ((3, "Platforms"), (4, "PlatformsCanDig")):
        out.append(f' <objectgroup id="{group_id}" name="{group}">\n')
        for name, p in enumerate(pieces, start=1):
            if p["group"] != group:
                continue
            out.append(f'  <object id="{next_id}" name="{name}" x="{number(p["x"])}" y="{number(HEIGHT - p["y"])}">\n')
            if p["props"]:
                out.append('   <properties>\n')
                out.extend(prop(k, v) for k, v in p["props"].items())
                out.append('   </properties>\n')
            out.append(f'   <polygon points="0,0 0,{number(-p["h"])} {number(p["w"])},{number(-p["hr"])} '
                       f'{number(p["w"])},0"/>\n  </object>\n')
            next_id += 1
        out.append(' </objectgroup>\n')
    out.append(' <objectgroup id="5" name="EnemyPoint"/>\n <objectgroup id="6" name="Obstacle"/>\n')
    globals_ = {"ExtendWidth": EXTEND_WIDTH, "ExtendHeight": EXTEND_HEIGHT, "STARTPOSITION": 2,
                "LimitAction": 10, "LimitTime": 300, "ICON_WALK": 3, "ICON_RUN": 2, "ICON_BACK": 2,
                "ICON_STOP": 2, "ICON_JUMP": 3, "ICON_CLIMB": 2, "ICON_CLAW": 1, "ICON_UMBRELLA": 2,
                "ICON_DEFFENCE": 1, "ICON_ATTACK": 1, "ICON_DIG": 1, "ICON_THRILL": 1}
    out.append(' <objectgroup id="7" name="GlobalProperties">\n  <properties>\n')
    out.extend(f'   <property name="{k}" type="int" value="{v}"/>\n' for k, v in globals_.items())
    out.append('  </properties>\n </objectgroup>\n</map>\n')
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "heavy.tmx")
    with open(path, "w") as f:
        f.write("".join(out))
    print(f"{path}: {len(pieces)} pieces, {COLS} x {ROWS} tiles")


if __name__ == "__main__":
    main()
