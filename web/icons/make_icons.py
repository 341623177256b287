#!/usr/bin/env python3
"""Draws the game's icons from one list of shapes: two walls and a climber in
mid-leap between them. The page's are web/icon.svg and web/icon-180.png, the
desktop's the hicolor PNGs under desktop/icons/ that make install puts in
share/icons/. Run it after changing the shapes; its output is committed (make
web copies web/ as it is, and the desktop build needs no SVG renderer)."""
import math
import struct
import zlib
from pathlib import Path

SIZE = 64  # the drawing's own units
BG, WALL, EDGE, BODY, SCARF, TRAIL = "#141828", "#4b5372", "#7a84a8", "#f0ede6", "#f2b84b", "#8a6a35"

# (kind, colour, geometry): rect x y w h | circle cx cy r | poly [(x, y), ...]
SHAPES = [
    ("rect", WALL, (5, 0, 11, 64)),
    ("rect", EDGE, (14, 0, 2, 64)),
    ("rect", WALL, (48, 0, 11, 64)),
    ("rect", EDGE, (48, 0, 2, 64)),
    ("circle", TRAIL, (19.5, 47, 1.6)),
    ("circle", TRAIL, (22.5, 41.5, 1.8)),
    ("circle", TRAIL, (26, 36.5, 2)),
    ("poly", SCARF, [(31, 20), (22, 15), (24, 21), (31, 23)]),
    ("poly", BODY, [(30.5, 25), (37.5, 24), (38.5, 34), (32, 36)]),
    ("poly", BODY, [(32, 34), (36.5, 34.5), (42, 41), (39.5, 43)]),
    ("poly", BODY, [(31.5, 33), (35, 35), (31, 43), (28, 41.5)]),
    ("poly", BODY, [(36.5, 26), (38.5, 28.5), (45, 23), (43.5, 21)]),
    ("circle", BODY, (34, 20, 4.6)),
    ("rect", SCARF, (29.4, 18.2, 9.2, 2.2)),
]
CORNER = 12  # the background's rounded corners
APP_ID = "com.twinwalls.game"  # the icon's name in the desktop's theme, as in the .desktop entry
DESKTOP_SIZES = (48, 64, 128, 256, 512)


def svg():
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}">',
           f'<rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="{BG}"/>',
           f'<clipPath id="c"><rect width="{SIZE}" height="{SIZE}" rx="{CORNER}"/></clipPath>',
           '<g clip-path="url(#c)">']
    for kind, colour, g in SHAPES:
        if kind == "rect":
            out.append(f'<rect x="{g[0]}" y="{g[1]}" width="{g[2]}" height="{g[3]}" fill="{colour}"/>')
        elif kind == "circle":
            out.append(f'<circle cx="{g[0]}" cy="{g[1]}" r="{g[2]}" fill="{colour}"/>')
        else:
            pts = " ".join(f"{x},{y}" for x, y in g)
            out.append(f'<polygon points="{pts}" fill="{colour}"/>')
    out.append("</g></svg>")
    return "\n".join(out) + "\n"


def inside(kind, g, x, y):
    if kind == "rect":
        return g[0] <= x < g[0] + g[2] and g[1] <= y < g[1] + g[3]
    if kind == "circle":
        return (x - g[0]) ** 2 + (y - g[1]) ** 2 <= g[2] ** 2
    hit = False  # even-odd rule
    for (x1, y1), (x2, y2) in zip(g, g[1:] + g[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def in_background(x, y):
    cx = min(max(x, CORNER), SIZE - CORNER)
    cy = min(max(y, CORNER), SIZE - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def png(px, samples=4):
    scale = SIZE / px
    rows = []
    for j in range(px):
        row = bytearray([0])  # filter: none
        for i in range(px):
            acc = [0, 0, 0, 0]
            for sj in range(samples):
                for si in range(samples):
                    x = (i + (si + 0.5) / samples) * scale
                    y = (j + (sj + 0.5) / samples) * scale
                    if not in_background(x, y):
                        continue
                    colour = BG
                    for kind, c, g in SHAPES:
                        if inside(kind, g, x, y):
                            colour = c
                    r, gr, b = rgb(colour)
                    acc[0] += r; acc[1] += gr; acc[2] += b; acc[3] += 255
            n = samples * samples
            alpha = acc[3] / n
            if alpha:
                row += bytes(round(acc[k] / (acc[3] / 255)) for k in range(3)) + bytes([round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    header = struct.pack(">IIBBBBB", px, px, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    web = Path(__file__).resolve().parent.parent
    (web / "icon.svg").write_text(svg())
    (web / "icon-180.png").write_bytes(png(180))
    hicolor = web.parent / "desktop" / "icons" / "hicolor"
    for px in DESKTOP_SIZES:
        out = hicolor / f"{px}x{px}" / "apps" / f"{APP_ID}.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        # Fewer samples for the big ones: their pixels are small enough already.
        out.write_bytes(png(px, samples=4 if px <= 128 else 2))
