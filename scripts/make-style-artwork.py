#!/usr/bin/env python3
"""Draws the style's artwork into Resources/Style: the icons (black on transparent SVG) and the pictures
(PNG: three discs on one platter scale, the tone arm and the about logo). Run it again after changing a
drawing; the files it writes are committed."""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Style")

# name: (width, height, SVG body). Everything is black; shapes use fill or stroke explicitly.
S = 'fill="none" stroke="#000" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#000"'
ICONS = {
    "info": f'<circle cx="7.5" cy="7.5" r="6.5" {S}/><path d="M7.5 6.5v5" {S}/><circle cx="7.5" cy="4" r="1" {F}/>',
    "warning": f'<path d="M7.5 1L14 13.5H1Z" {S}/><path d="M7.5 5.5v4" {S}/><circle cx="7.5" cy="11.5" r=".9" {F}/>',
    "error": f'<circle cx="7.5" cy="7.5" r="6.5" {S}/><path d="M5 5l5 5M10 5l-5 5" {S}/>',
    "marker": f'<path d="M2 1h11v7l-5.5 6L2 8Z" {F}/>',
    "playhead": f'<path d="M1 1h13L7.5 8Z" {F}/><path d="M7.5 8v6" {S}/>',
    "add_file": f'<path d="M3 1h6l3 3v10H3Z" {S}/><path d="M7.5 6v6M4.5 9h6" {S}/>',
    "add_side": f'<circle cx="7.5" cy="7.5" r="6.5" {S}/><path d="M7.5 4v7M4 7.5h7" {S}/>',
    "analog": f'<path d="M1 7.5C3 1 5 1 7.5 7.5S12 14 14 7.5" {S}/>',
    "cancel": f'<path d="M3 3l9 9M12 3l-9 9" {S}/>',
    "controls": f'<path d="M3 1v13M7.5 1v13M12 1v13" {S}/><rect x="1.5" y="3" width="3" height="3" {F}/>'
                f'<rect x="6" y="9" width="3" height="3" {F}/><rect x="10.5" y="5" width="3" height="3" {F}/>',
    "delete": f'<path d="M2 3.5h11M5.5 3.5V1.5h4v2M3.5 3.5l1 10h6l1-10" {S}/>',
    "depth": f'<path d="M1 2h13M7.5 4v9M4.5 10l3 3 3-3" {S}/>',
    "details": f'<rect x="1.5" y="1.5" width="12" height="12" {S}/><path d="M4 5h7M4 7.5h7M4 10h4" {S}/>',
    "digital": f'<path d="M1 11h3V4h3v7h3V4h4" {S}/>',
    "edit": f'<path d="M2 13l1-4 7-7 3 3-7 7Z" {S}/>',
    "effects": f'<path d="M7.5 1l1.8 4.2 4.7.4-3.6 3 1.1 4.6-4-2.5-4 2.5 1.1-4.6-3.6-3 4.7-.4Z" {F}/>',
    "groove": f'<path d="M1 4c2 2 4-2 6.5 0S12 6 14 4M1 11c2 2 4-2 6.5 0S12 13 14 11" {S}/>',
    "export": f'<path d="M7.5 10V1.5M4.5 4.5l3-3 3 3M2 9v4.5h11V9" {S}/>',
    "filter": f'<path d="M1 2h13L9 8v5l-3 1V8Z" {S}/>',
    "help": f'<circle cx="7.5" cy="7.5" r="6.5" {S}/><path d="M5.5 5.5a2 2 0 1 1 2 2v1.5" {S}/>'
            f'<circle cx="7.5" cy="11.3" r=".9" {F}/>',
    "land": f'<path d="M1 3v9M14 3v9M4 7.5h7M4 7.5l2-2M4 7.5l2 2M11 7.5l-2-2M11 7.5l-2 2" {S}/>',
    "legend": f'<rect x="1.5" y="2" width="3" height="3" {F}/><rect x="1.5" y="10" width="3" height="3" {F}/>'
              f'<path d="M7 3.5h7M7 11.5h7" {S}/>',
    "list": f'<path d="M1.5 3h12M1.5 7.5h12M1.5 12h12" {S}/>',
    "locked": f'<rect x="2" y="7" width="11" height="8" {F}/><path d="M4.5 7V4.5a3 3 0 0 1 6 0V7" {S}/>',
    "open": f'<path d="M1.5 13V2.5h5l1.5 2h6V13Z" {S}/>',
    "play": f'<path d="M3 1.5v12l10-6Z" {F}/>',
    "power": f'<path d="M4.5 3.5a5.5 5.5 0 1 0 6 0M7.5 1v6" {S}/>',
    "process": f'<path d="M1 7.5h9M7 4l3.5 3.5L7 11M13 2v11" {S}/>',
    "reset": f'<path d="M3 7.5a4.5 4.5 0 1 0 1.3-3.2M3 1.5v3h3" {S}/>',
    "ruler": f'<rect x="1" y="4.5" width="13" height="6" {S}/><path d="M4 4.5v3M7.5 4.5v3M11 4.5v3" {S}/>',
    "save": f'<path d="M1.5 1.5h9.5l2.5 2.5v9.5h-12Z" {S}/><rect x="4" y="9" width="7" height="4.5" {F}/>',
    "save_preset": f'<path d="M1.5 1.5h9.5l2.5 2.5v9.5h-12Z" {S}/><circle cx="7.5" cy="9" r="2.5" {F}/>',
    "scope": f'<rect x="1" y="1.5" width="13" height="12" {S}/><path d="M3 9l2.5-4 2.5 5 2.5-5 2 3" {S}/>',
    "seek_back": f'<path d="M7 2.5v10L1 7.5ZM14 2.5v10L8 7.5Z" {F}/>',
    "seek_forward": f'<path d="M1 2.5v10l6-5ZM8 2.5v10l6-5Z" {F}/>',
    "settings": f'<circle cx="7.5" cy="7.5" r="2.5" {S}/>'
                f'<path d="M7.5 1v2M7.5 12v2M1 7.5h2M12 7.5h2M2.9 2.9l1.4 1.4M10.7 10.7l1.4 1.4'
                f'M2.9 12.1l1.4-1.4M10.7 4.3l1.4-1.4" {S}/>',
    "skip_back": f'<path d="M13 2.5v10L5 7.5Z" {F}/><path d="M2.5 2.5v10" {S}/>',
    "skip_forward": f'<path d="M2 2.5v10l8-5Z" {F}/><path d="M12.5 2.5v10" {S}/>',
    "unlocked": f'<rect x="2" y="7" width="11" height="8" {F}/><path d="M4.5 7V4.5a3 3 0 0 1 6 0" {S}/>',
    "velocity": f'<path d="M1.5 11a6 6 0 0 1 12 0M7.5 11l3-4.5" {S}/>',
    "width": f'<path d="M1 7.5h13M1 7.5l3-3M1 7.5l3 3M14 7.5l-3-3M14 7.5l-3 3" {S}/>',
    "zoom_full": f'<path d="M1 5V1h4M10 1h4v4M14 10v4h-4M5 14H1v-4" {S}/>',
    "zoom_in": f'<circle cx="6" cy="6" r="4.5" {S}/><path d="M9.5 9.5l4 4M4 6h4M6 4v4" {S}/>',
    "zoom_out": f'<circle cx="6" cy="6" r="4.5" {S}/><path d="M9.5 9.5l4 4M4 6h4" {S}/>',
    "zoom_toggle": f'<circle cx="6" cy="6" r="4.5" {S}/><path d="M9.5 9.5l4 4M4 6h4M4 6l1.5-1.5M8 6l-1.5 1.5" {S}/>',
}
SIZES = {"open": (16, 15), "locked": (15, 16), "unlocked": (15, 16)}


def write_icons():
    for name, body in ICONS.items():
        w, h = SIZES.get(name, (15, 15))
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
                f'{body}</svg>\n')
        with open(os.path.join(ROOT, "Icons", name + ".svg"), "w") as f:
            f.write(text)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); 8-bit RGBA, no filtering."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


DISC_CANVAS = 1180
PX_PER_MM = DISC_CANVAS / 330.0  # the platter canvas spans 330 mm


def disc_pixel(diameter_mm, label_mm):
    c = DISC_CANVAS / 2.0
    r_disc = diameter_mm / 2 * PX_PER_MM
    r_label = label_mm / 2 * PX_PER_MM
    r_hole = 7.24 / 2 * PX_PER_MM
    r_platter = DISC_CANVAS / 2.0

    def pixel(x, y):
        r = math.hypot(x + 0.5 - c, y + 0.5 - c)
        if r < r_hole:
            return (200, 200, 200, 255)
        if r < r_label:
            return (40, 110, 140, 255)
        if r < r_disc:
            shade = 18 + (6 if int(r) % 8 < 2 else 0)
            return (shade, shade, shade, 255)
        if r < r_platter:
            return (70, 70, 70, 255)
        return (0, 0, 0, 0)
    return pixel


def tone_arm_pixel(x, y):
    pivot = (128, 202)
    stylus_y = pivot[1] + 740
    if math.hypot(x - pivot[0], y - pivot[1]) < 60:
        return (150, 150, 150, 255)
    if abs(x - pivot[0]) < 9 and 20 < y < stylus_y - 30:
        return (200, 200, 200, 255)
    if abs(x - pivot[0]) < 22 and stylus_y - 60 <= y <= stylus_y:
        return (110, 110, 110, 255)
    return (0, 0, 0, 0)


def logo_pixel(x, y):
    r = math.hypot(x + 0.5 - 300, y + 0.5 - 300)
    if r < 10:
        return (240, 240, 240, 255)
    if r < 90:
        return (216, 216, 82, 255)
    if r < 290:
        shade = 24 + (10 if int(r) % 12 < 3 else 0)
        return (shade, shade, shade, 255)
    return (0, 0, 0, 0)


def write_pictures():
    pictures = os.path.join(ROOT, "Pictures")
    for name, diameter in (("twelve_inch", 302), ("ten_inch", 250), ("seven_inch", 175)):
        label = 100 if diameter > 200 else 90
        write_png(os.path.join(pictures, name + ".png"), DISC_CANVAS, DISC_CANVAS, disc_pixel(diameter, label))
    write_png(os.path.join(pictures, "tone_arm.png"), 256, 960, tone_arm_pixel)
    write_png(os.path.join(pictures, "about_logo.png"), 600, 600, logo_pixel)


if __name__ == "__main__":
    write_icons()
    if "--icons-only" not in sys.argv:
        write_pictures()
