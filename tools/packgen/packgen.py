#!/usr/bin/env python3
"""Draws the native layer's image packs comp, gameUi and GGUi as PNG files.

Plain Python 3 (zlib only). Shapes are drawn with signed distances and one pixel
of anti-aliasing, so edges stay clean when the kit stretches a picture.

    python3 tools/packgen/packgen.py [assets folder]   (default: assets/ next to tools/)
"""
import math
import os
import struct
import sys
import zlib

# Wuxia palette: ink-dark lacquer, aged gold, cinnabar.
INK = (28, 21, 17)
INK_LIGHT = (48, 36, 27)
GOLD = (200, 162, 74)
GOLD_DARK = (138, 109, 50)
GOLD_PALE = (240, 214, 150)
CINNABAR = (122, 31, 26)
CINNABAR_DARK = (74, 20, 17)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # straight RGBA, 0..1

    def paint(self, cover, colour, alpha=1.0, box=None):
        """Blends `colour` over every pixel where cover(x + .5, y + .5) > 0.
        `colour` is an RGB tuple or a function of (x, y) giving one."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                c = cover(x + 0.5, y + 0.5)
                if c <= 0:
                    continue
                a = min(1.0, c) * alpha
                rgb = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                p = self.px[row + x]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for k in range(3):
                    p[k] = (rgb[k] / 255.0 * a + p[k] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# --- coverage functions: 1 inside, 0 outside, a one-pixel ramp on the edge ---

def ramp(d):
    return max(0.0, min(1.0, 0.5 - d))


def rounded_rect(x, y, w, h, r):
    cx, cy, hx, hy = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r

    def sdf(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r

    return sdf


def fill(sdf):
    return lambda px, py: ramp(sdf(px, py))


def ring(sdf, width):
    """A line of `width` along the inside of the shape's edge."""
    return lambda px, py: min(ramp(sdf(px, py)), ramp(-sdf(px, py) - width))


def circle(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) - r


def segment(ax, ay, bx, by, half):
    def sdf(px, py):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) - half

    return sdf


def diamond(cx, cy, r):
    return lambda px, py: (abs(px - cx) + abs(py - cy) - r) / math.sqrt(2)


def vertical(top, bottom, y0, y1):
    def colour(px, py):
        t = max(0.0, min(1.0, (py - y0) / max(1.0, y1 - y0)))
        return tuple(top[k] + (bottom[k] - top[k]) * t for k in range(3))

    return colour


# --- the pictures ---

def blank():
    c = Canvas(8, 8)
    c.paint(lambda x, y: 1, (8, 6, 5), alpha=0.62)
    return c


def an_beijin(w=546, h=640):
    c = Canvas(w, h)
    outer = rounded_rect(1, 1, w - 2, h - 2, 14)
    c.paint(fill(outer), vertical(INK_LIGHT, INK, 0, h))
    # Title band, cinnabar lacquer with a gold rule under it.
    band = rounded_rect(10, 8, w - 20, 52, 8)
    c.paint(fill(band), vertical(CINNABAR, CINNABAR_DARK, 8, 60), box=(8, 6, w - 8, 62))
    c.paint(fill(rounded_rect(24, 63, w - 48, 2, 1)), GOLD, box=(20, 60, w - 20, 68))
    # Double frame: a strong gold edge and a fine inner line.
    c.paint(ring(outer, 3), GOLD)
    c.paint(ring(rounded_rect(8, 8, w - 16, h - 16, 9), 1.2), GOLD_DARK)
    # Corner ornaments.
    for cx, cy in ((18, 18), (w - 18, 18), (18, h - 18), (w - 18, h - 18)):
        c.paint(fill(diamond(cx, cy, 7)), GOLD, box=(cx - 9, cy - 9, cx + 9, cy + 9))
        c.paint(fill(diamond(cx, cy, 3)), CINNABAR_DARK, box=(cx - 5, cy - 5, cx + 5, cy + 5))
    # A small mark at the foot, below where a text area ends.
    c.paint(fill(diamond(w / 2, h - 11, 4)), GOLD, box=(w / 2 - 6, h - 17, w / 2 + 6, h - 5))
    return c


def an_x(size=48):
    c = Canvas(size, size)
    mid, r = size / 2, size / 2 - 2
    c.paint(fill(circle(mid, mid, r)), vertical(CINNABAR, CINNABAR_DARK, 2, size - 2))
    c.paint(ring(circle(mid, mid, r), 2.2), GOLD)
    k = r * 0.42
    for (ax, ay, bx, by) in ((mid - k, mid - k, mid + k, mid + k), (mid - k, mid + k, mid + k, mid - k)):
        c.paint(fill(segment(ax, ay, bx, by, 2.3)), GOLD_PALE)
    return c


def an_anniu(w=180, h=56):
    c = Canvas(w, h)
    shape = rounded_rect(1, 1, w - 2, h - 2, 10)
    c.paint(fill(shape), vertical(CINNABAR, CINNABAR_DARK, 0, h))
    c.paint(ring(shape, 2.2), GOLD)
    c.paint(ring(rounded_rect(5, 5, w - 10, h - 10, 7), 1), GOLD_DARK)
    return c


def textarea_null(w=417, h=546):
    c = Canvas(w, h)
    shape = rounded_rect(0.5, 0.5, w - 1, h - 1, 6)
    c.paint(fill(shape), (6, 4, 3), alpha=0.45)
    c.paint(ring(shape, 1.2), GOLD_DARK, alpha=0.9)
    return c


def vscroll(w=10, h=64):
    c = Canvas(w, h)
    shape = rounded_rect(0.5, 0.5, w - 1, h - 1, w / 2 - 0.5)
    c.paint(fill(shape), vertical(GOLD_PALE, GOLD_DARK, 0, h))
    c.paint(ring(shape, 1), GOLD_DARK)
    return c


def zhuangbei(w=560, h=320):
    """The secret-realm panel: lacquer board, title band, a sunken track and a stats well."""
    c = an_beijin(w, h)
    well = rounded_rect(22, 196, w - 44, 104, 8)
    c.paint(fill(well), (12, 9, 7), alpha=0.55)
    c.paint(ring(well, 1.2), GOLD_DARK)
    lane = rounded_rect(16, 88, w - 32, 96, 8)
    c.paint(fill(lane), (12, 9, 7), alpha=0.35)
    return c


def jiantou(w=456, h=24):
    """The runner's track: a gold line ending in an arrow head."""
    c = Canvas(w, h)
    mid = h / 2
    c.paint(fill(rounded_rect(2, mid - 3, w - 20, 6, 3)), vertical(GOLD_PALE, GOLD_DARK, mid - 3, mid + 3))
    upper, lower = segment(w - 22, 2, w - 3, mid, 2.6), segment(w - 22, h - 2, w - 3, mid, 2.6)
    head = lambda px, py: min(upper(px, py), lower(px, py))
    c.paint(fill(head), GOLD)
    for k in range(1, 8):
        x = k * (w - 20) / 8
        c.paint(fill(diamond(x, mid, 4)), GOLD_DARK, box=(x - 6, mid - 6, x + 6, mid + 6))
    return c


def man(w=56, h=80):
    """A running swordsman in silhouette: head, leaning body, stride, a blade on the back."""
    c = Canvas(w, h)
    robe = (226, 214, 186)
    c.paint(fill(segment(16, 14, 44, 4, 2)), GOLD, box=(10, 0, 50, 20))          # blade
    c.paint(fill(circle(34, 13, 8)), robe, box=(24, 3, 44, 23))                  # head
    c.paint(fill(segment(32, 24, 24, 50, 7)), CINNABAR, box=(14, 16, 42, 60))    # body
    c.paint(fill(segment(30, 30, 46, 40, 3)), robe, box=(24, 24, 52, 46))        # front arm
    c.paint(fill(segment(28, 30, 12, 38, 3)), robe, box=(6, 24, 34, 44))         # back arm
    c.paint(fill(segment(24, 50, 40, 62, 3.5)), robe, box=(18, 44, 46, 68))      # front thigh
    c.paint(fill(segment(40, 62, 48, 76, 3.2)), robe, box=(34, 56, 54, 80))      # front shin
    c.paint(fill(segment(24, 50, 14, 64, 3.5)), robe, box=(8, 44, 30, 70))       # back thigh
    c.paint(fill(segment(14, 64, 4, 70, 3.2)), robe, box=(0, 58, 20, 76))        # back shin
    return c


def kaishi(w=150, h=60):
    """The start control: a gold-rimmed jade plaque; its label is drawn by the layout."""
    c = Canvas(w, h)
    shape = rounded_rect(1, 1, w - 2, h - 2, 10)
    c.paint(fill(shape), vertical((46, 112, 74), (20, 60, 38), 0, h))
    c.paint(ring(shape, 2.2), GOLD)
    c.paint(ring(rounded_rect(5, 5, w - 10, h - 10, 7), 1), GOLD_DARK)
    return c


PACKS = {
    "comp": {"blank": blank},
    "gameUi": {"an_beijin": an_beijin, "an_x": an_x, "an_anniu": an_anniu,
               "zhuangbei": zhuangbei, "jiantou": jiantou, "man": man, "kaishi": kaishi},
    "GGUi": {"textarea_null": textarea_null, "vscroll": vscroll},
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    for pack, images in PACKS.items():
        folder = os.path.join(assets, pack)
        os.makedirs(folder, exist_ok=True)
        for name, draw in images.items():
            path = os.path.join(folder, name + ".png")
            draw().save(path)
            print(path)


if __name__ == "__main__":
    main()
