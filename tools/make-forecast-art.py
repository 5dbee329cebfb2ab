#!/usr/bin/env python3
"""Writes the artwork of the forecast page as SVG files into assets/images/:
the strip's selection marker (dark and light look, light look with an alert),
the two drag arrows, the tile's alert markers, the tile background, and the
dividers and trend arrows of the big temperature block. Run it again after
changing a drawing here; the files are committed."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def selectors():
    # One tile wide and one strip high: a rounded frame with a soft fill and a
    # notch at the top that points at the tile's date.
    w, h = 62, 176
    def marker(name, fill, fill_opacity, stroke, stroke_opacity):
        body = [f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="7" fill="{fill}" '
                f'fill-opacity="{fill_opacity}" stroke="{stroke}" stroke-opacity="{stroke_opacity}" stroke-width="2"/>',
                f'<path d="M{w / 2 - 6},1.5 L{w / 2},7.5 L{w / 2 + 6},1.5 Z" fill="{stroke}" '
                f'fill-opacity="{stroke_opacity}"/>']
        write(name, w, h, "\n".join(body))
    marker("selector", "#ffffff", 0.45, "#ffffff", 1.0)
    marker("wselector", "#5b8fc7", 0.16, "#3a6fa8", 0.85)
    marker("awselector", "#e0453a", 0.14, "#c9362c", 0.9)


def arrows():
    # A flat chevron in a 23 x 11 box; "w" marks the light drawing for the dark look.
    w, h = 23, 11
    for name, colour, up in (("upw7", "#ffffff", True), ("up7", "#3c4650", True),
                             ("downw7", "#ffffff", False), ("down7", "#3c4650", False)):
        pts = "2,9 11.5,2 21,9" if up else "2,2 11.5,9 21,2"
        body = (f'<polyline points="{pts}" fill="none" stroke="{colour}" stroke-width="2.4" '
                'stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.9"/>')
        write(name, w, h, body)


def alert_markers():
    s = 14
    triangle = (f'<path d="M7,1.2 L13.2,12.6 L0.8,12.6 Z" fill="#e23b2e" stroke="#ffffff" stroke-width="0.8" '
                'stroke-linejoin="round"/>')
    mark = ('<rect x="6.3" y="4.6" width="1.4" height="4.6" rx="0.6" fill="#ffffff"/>'
            '<circle cx="7" cy="10.9" r="0.85" fill="#ffffff"/>')
    write("alert_ios7", s, s, triangle + "\n" + mark)
    for n in range(2, 10):
        body = ('<circle cx="7" cy="7" r="6.3" fill="#e23b2e" stroke="#ffffff" stroke-width="0.8"/>'
                f'<text x="7" y="10.3" font-family="DejaVu Sans, sans-serif" font-size="9" font-weight="bold" '
                f'text-anchor="middle" fill="#ffffff">{n}</text>')
        write(f"alert{n}_ios7", s, s, body)
    # A special day (a holiday or an observance): a small gold star on blue.
    star = []
    import math
    for i in range(10):
        r = 5.2 if i % 2 == 0 else 2.3
        a = -math.pi / 2 + i * math.pi / 5
        star.append(f"{7 + r * math.cos(a):.2f},{7.3 + r * math.sin(a):.2f}")
    body = ('<circle cx="7" cy="7" r="6.3" fill="#2f6db5" stroke="#ffffff" stroke-width="0.8"/>'
            f'<polygon points="{" ".join(star)}" fill="#ffd34d"/>')
    write("alertholiday_ios7", s, s, body)


def tile_backs():
    # Kept for older looks; the tiles hide them.
    write("back", 62, 176, '<rect width="62" height="176" fill="#000000" fill-opacity="0.15"/>')
    write("wback", 62, 176, '<rect width="62" height="176" fill="#ffffff" fill-opacity="0.35"/>')


def big_temperature():
    write("hdown", 38, 1, '<rect width="38" height="1" fill="#8a8f96"/>')
    write("vspleet", 2, 23, '<rect x="0.5" width="1" height="23" fill="#8a8f96"/>')
    write("trhiicon", 18, 16, '<path d="M9,1.5 L16,10 L11.5,10 L11.5,14.5 L6.5,14.5 L6.5,10 L2,10 Z" fill="#e8613c"/>')
    write("trmidicon", 18, 16, '<path d="M16.5,8 L8,1.5 L8,5.5 L1.5,5.5 L1.5,10.5 L8,10.5 L8,14.5 Z" fill="#c9c9c9"/>')
    write("trloicon", 18, 16, '<path d="M9,14.5 L16,6 L11.5,6 L11.5,1.5 L6.5,1.5 L6.5,6 L2,6 Z" fill="#3d8fe0"/>')


if __name__ == "__main__":
    selectors()
    arrows()
    alert_markers()
    tile_backs()
    big_temperature()
