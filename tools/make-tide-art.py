#!/usr/bin/env python3
"""Writes the artwork of the tide chart as SVG files into assets/images/: the
header's "now" and month icons, the date panel's close button, the
scrubber's handle, the detail tiles' high, low, sun and moon icons with their
rise and set arrows, the present-level trend arrows and the tiles' button. Run it again after changing a drawing here; the files are
committed."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def now_icon(name, colour):
    # A target: a ring with a dot and four short marks, "back to the present".
    s = 40
    c = s / 2
    body = [f'<circle cx="{c}" cy="{c}" r="12" fill="none" stroke="{colour}" stroke-width="3"/>',
            f'<circle cx="{c}" cy="{c}" r="4.5" fill="#ff3b30"/>']
    for x1, y1, x2, y2 in ((c, 2, c, 9), (c, s - 9, c, s - 2), (2, c, 9, c), (s - 9, c, s - 2, c)):
        body.append(f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" stroke-width="3" '
                    'stroke-linecap="round"/>')
    write(name, s, s, "\n".join(body))


def month_icon():
    # A calendar leaf with two rings on top and a grid of days.
    s = 40
    body = ['<rect x="5" y="8" width="30" height="27" rx="4" fill="none" stroke="#ffffff" stroke-width="2.5"/>',
            '<rect x="5" y="8" width="30" height="8" rx="3" fill="#ffffff"/>',
            '<line x1="13" y1="4" x2="13" y2="11" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>',
            '<line x1="27" y1="4" x2="27" y2="11" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>']
    for row in range(3):
        for col in range(4):
            x = 9.5 + col * 6
            y = 19.5 + row * 5
            fill = "#ffd046" if (row, col) == (1, 2) else "#ffffff"
            body.append(f'<rect x="{x}" y="{y}" width="3.5" height="3" fill="{fill}"/>')
    write("tidemonth", s, s, "\n".join(body))


def close_button():
    s = 40
    body = ['<circle cx="20" cy="20" r="17" fill="#3a3a3c" stroke="#ffffff" stroke-width="2.5"/>',
            '<path d="M13,13 L27,27 M27,13 L13,27" stroke="#ffffff" stroke-width="3.5" stroke-linecap="round"/>']
    write("tideclose", s, s, "\n".join(body))


def slider_handle():
    # A light round handle with a gold ring, sized for a 20-point slider.
    s = 22
    body = ['<circle cx="11" cy="11" r="9.5" fill="#f2f2f7" stroke="#ffd046" stroke-width="2"/>',
            '<line x1="11" y1="6" x2="11" y2="16" stroke="#333e5f" stroke-width="1.5" stroke-linecap="round"/>']
    write("sliderHandle1", s, s, "\n".join(body))


def water_icon(name, up, colour):
    # A wave with an arrow above it, pointing up for high water, down for low.
    w, h = 30, 30
    wave = (f'<path d="M3,24 Q8,19 13,24 T23,24 T33,24" fill="none" stroke="{colour}" stroke-width="2.5" '
            'stroke-linecap="round"/>')
    if up:
        arrow = f'<path d="M15,3 L23,12 L18,12 L18,18 L12,18 L12,12 L7,12 Z" fill="{colour}"/>'
    else:
        arrow = f'<path d="M15,18 L23,9 L18,9 L18,3 L12,3 L12,9 L7,9 Z" fill="{colour}"/>'
    write(name, w, h, wave + "\n" + arrow)


def sun_icon():
    s = 30
    c = s / 2
    body = [f'<circle cx="{c}" cy="{c}" r="6.5" fill="#ffffff"/>']
    for k in range(8):
        import math
        a = k * math.pi / 4
        x1, y1 = c + 9 * math.cos(a), c + 9 * math.sin(a)
        x2, y2 = c + 13 * math.cos(a), c + 13 * math.sin(a)
        body.append(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="#ffffff" '
                    'stroke-width="2.2" stroke-linecap="round"/>')
    write("tidesun", s, s, "\n".join(body))


def moon_icon():
    s = 30
    body = '<path d="M19,4 A11,11 0 1 0 26,21 A9,9 0 1 1 19,4 Z" fill="#ffffff"/>'
    write("tidemoon", s, s, body)


def small_arrow(name, up):
    s = 10
    d = "M5,1 L9,8 L1,8 Z" if up else "M5,9 L9,2 L1,2 Z"
    write(name, s, s, f'<path d="{d}" fill="#000000"/>')


def trend_arrow(name, up):
    # The present level's trend on the map's tide panel: a blue or navy disc with an arrow.
    s = 30
    fill = "#27aae1" if up else "#333e5f"
    d = "M15,6 L23,16 L18,16 L18,24 L12,24 L12,16 L7,16 Z" if up else "M15,24 L23,14 L18,14 L18,6 L12,6 L12,14 L7,14 Z"
    write(name, s, s, f'<circle cx="15" cy="15" r="14" fill="{fill}"/>\n<path d="{d}" fill="#ffffff"/>')


def tiles_button(name, colour):
    # The tiles' button to the tide calendar: a leaf with a small tide curve.
    w, h = 41, 50
    body = [f'<rect x="3" y="6" width="35" height="38" rx="5" fill="none" stroke="{colour}" stroke-width="2.5"/>',
            f'<rect x="3" y="6" width="35" height="9" rx="4" fill="{colour}"/>',
            '<path d="M7,34 Q13,22 20,32 T34,27" fill="none" stroke="#27aae1" stroke-width="3" stroke-linecap="round"/>']
    write(name, w, h, "\n".join(body))


if __name__ == "__main__":
    water_icon("tideup", True, "#ffffff")
    water_icon("tidedown", False, "#ffffff")
    sun_icon()
    moon_icon()
    small_arrow("tidesunup", True)
    small_arrow("tidesundown", False)
    trend_arrow("tideupmap", True)
    trend_arrow("tidedownmap", False)
    # Named by the scheme they are shown in: the light scheme draws black, the dark one white.
    tiles_button("ad-tide-white", "#000000")
    tiles_button("ad-tide-black", "#ffffff")
    now_icon("tidenow", "#ffffff")
    now_icon("tidenow-black", "#000000")
    month_icon()
    close_button()
    slider_handle()
