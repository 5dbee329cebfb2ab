#!/usr/bin/env python3
"""Writes the artwork of the tide chart as SVG files into assets/images/: the
header's "now" and month icons, the date panel's close button and the
scrubber's handle. Run it again after changing a drawing here; the files are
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


if __name__ == "__main__":
    now_icon("tidenow", "#ffffff")
    now_icon("tidenow-black", "#000000")
    month_icon()
    close_button()
    slider_handle()
