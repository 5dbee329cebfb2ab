#!/usr/bin/env python3
"""Writes the artwork of the main screen as SVG files into assets/images/:
the header's mode icons (days, clock, radar, map; plain names for the dark
look, "w" names for the light one), the status strip's reload and side-menu
symbols, the information symbol, and the radar page's colour legends. Run it
again after changing a drawing here; the files are committed."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")
LIGHT = "#ffffff"   # drawn on the dark look
DARK = "#2b333b"    # drawn on the light look


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def both(name, draw, size=26):
    write(name, size, size, draw(LIGHT))
    write("w" + name, size, size, draw(DARK))


def days(c):
    # A calendar page with a ten-day grid.
    cells = []
    for row in range(2):
        for col in range(5):
            cells.append(f'<rect x="{4.6 + col * 3.6:.1f}" y="{11.5 + row * 4.6:.1f}" width="2.4" height="2.9" '
                         f'rx="0.5" fill="{c}"/>')
    return (f'<rect x="2.5" y="4.5" width="21" height="19" rx="2.5" fill="none" stroke="{c}" stroke-width="1.8"/>'
            f'<rect x="2.5" y="4.5" width="21" height="4.5" rx="2" fill="{c}"/>'
            f'<rect x="7" y="2" width="2" height="5" rx="1" fill="{c}"/><rect x="17" y="2" width="2" height="5" rx="1" fill="{c}"/>'
            + "".join(cells))


def clock(c):
    ticks = []
    for i in range(12):
        ticks.append(f'<line x1="13" y1="3.6" x2="13" y2="{5.6 if i % 3 == 0 else 4.8}" stroke="{c}" '
                     f'stroke-width="1.2" transform="rotate({i * 30} 13 13)"/>')
    return (f'<circle cx="13" cy="13" r="10.5" fill="none" stroke="{c}" stroke-width="1.8"/>' + "".join(ticks) +
            f'<line x1="13" y1="13" x2="13" y2="7" stroke="{c}" stroke-width="2" stroke-linecap="round"/>'
            f'<line x1="13" y1="13" x2="17.5" y2="15.5" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>'
            f'<circle cx="13" cy="13" r="1.4" fill="{c}"/>')


def radar(c):
    return (f'<circle cx="13" cy="13" r="10.5" fill="none" stroke="{c}" stroke-width="1.6"/>'
            f'<circle cx="13" cy="13" r="6.5" fill="none" stroke="{c}" stroke-width="1.1" stroke-opacity="0.8"/>'
            f'<circle cx="13" cy="13" r="2.5" fill="none" stroke="{c}" stroke-width="1" stroke-opacity="0.7"/>'
            f'<path d="M13,13 L13,2.5 A10.5,10.5 0 0 1 22.1,7.75 Z" fill="{c}" fill-opacity="0.55"/>'
            f'<line x1="13" y1="13" x2="22.1" y2="7.75" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>'
            f'<circle cx="17" cy="16.5" r="1.3" fill="{c}"/><circle cx="8.5" cy="9" r="1" fill="{c}"/>')


def mapicon(c):
    return (f'<path d="M2.5,6 L9,3.5 L17,6.5 L23.5,4 L23.5,20 L17,22.5 L9,19.5 L2.5,22 Z" fill="none" '
            f'stroke="{c}" stroke-width="1.7" stroke-linejoin="round"/>'
            f'<line x1="9" y1="3.5" x2="9" y2="19.5" stroke="{c}" stroke-width="1.3"/>'
            f'<line x1="17" y1="6.5" x2="17" y2="22.5" stroke="{c}" stroke-width="1.3"/>'
            f'<circle cx="13" cy="11.5" r="2" fill="{c}"/>')


def circular_arrow(c):
    return (f'<path d="M19.6,8.2 A8,8 0 1 0 21,13" fill="none" stroke="{c}" stroke-width="2.2" '
            f'stroke-linecap="round"/>'
            f'<path d="M21.8,3.6 L21.6,9.8 L15.6,8.6 Z" fill="{c}"/>')


def menu(c):
    return "".join(f'<rect x="4" y="{y}" width="18" height="2.4" rx="1.2" fill="{c}"/>' for y in (6.5, 11.8, 17.1))


def info(c):
    return (f'<circle cx="13" cy="13" r="10" fill="none" stroke="{c}" stroke-width="1.8"/>'
            f'<circle cx="13" cy="8" r="1.5" fill="{c}"/>'
            f'<rect x="11.8" y="11" width="2.4" height="8" rx="1" fill="{c}"/>')


def legend(name, stops):
    # A 200 x 10 bar of the colours the radar page paints, weakest on the left.
    n = len(stops) - 1
    grad = "".join(f'<stop offset="{i / n:.3f}" stop-color="{s}"/>' for i, s in enumerate(stops))
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0">{grad}</linearGradient></defs>'
            f'<rect x="0.5" y="0.5" width="199" height="9" rx="2" fill="url(#g)" stroke="#000000" '
            f'stroke-opacity="0.35" stroke-width="1"/>')
    write(name, 200, 10, body)


def main():
    both("10day", days)
    both("clock", clock)
    both("radar", radar)
    both("mapicon", mapicon)
    write("update", 26, 26, circular_arrow(LIGHT))
    write("updateb", 26, 26, circular_arrow(DARK))
    write("reload", 26, 26, circular_arrow(LIGHT))
    write("rightpanel", 26, 26, menu(LIGHT))
    write("rightpanelb", 26, 26, menu(DARK))
    write("info", 26, 26, info(LIGHT))
    write("infob", 26, 26, info(DARK))
    legend("color", ["#9be7ff", "#2fbf3f", "#168a1e", "#f4e12c", "#f59a1d", "#e2261b", "#b3127a", "#f2f2f2"])
    legend("jcolor", ["#cfe8ff", "#3c8cff", "#1b3fd8", "#f7f34a", "#f79a20", "#ec2b1c", "#a8166d"])
    # Hurricane winds: the same seven steps, by miles or by kilometres per hour.
    hurricane = ["#5ab4ff", "#4ad06a", "#f5e84a", "#f7a23a", "#f0602e", "#d9242a", "#9c1a8c"]
    legend("hmcolors", hurricane)
    legend("hkcolors", hurricane)


if __name__ == "__main__":
    main()
