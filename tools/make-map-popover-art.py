#!/usr/bin/env python3
"""Writes the artwork of the map's option popovers as SVG files into
assets/images/: the stepped detail icons of the point layers (weather points,
water stations, tide stations, air stations: few, more, many), the quake
magnitude steps, the transparency icons of radar, clouds and alerts, the
minus and plus of the detail slider, the label, time and storm-track icons
and the point popover's icon ring. Run it again after changing a drawing
here; the files are committed."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


# Where the dots of a detail icon stand, for few, more and many points.
DOTS = [(15, 15)], [(9, 10), (21, 10), (15, 21)], [(7, 8), (15, 6), (23, 8), (8, 16), (16, 15), (23, 17),
                                                    (9, 24), (17, 23), (24, 25)]


def point_mark(kind, x, y, r):
    if kind == "wx":
        return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffd23c" stroke="#7a5b00" stroke-width="0.8"/>')
    if kind == "wave":
        return (f'<path d="M{x - r} {y} q{r / 2} -{r} {r} 0 t{r} 0" fill="none" stroke="#2aa9e0" '
                f'stroke-width="{max(1.2, r / 2)}" stroke-linecap="round"/>')
    if kind == "tide":
        return (f'<rect x="{x - r}" y="{y - r}" width="{2 * r}" height="{2 * r}" rx="{r / 2}" fill="#27aae1" '
                f'stroke="#14506b" stroke-width="0.8"/>')
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#7ccf5a" stroke="#2f6b1d" stroke-width="0.8"/>')


def detail_icons(name, kind):
    for step, dots in zip((0, 50, 100), DOTS):
        r = 6 if step == 0 else (4.5 if step == 50 else 3)
        write(f"{name}{step}_ios7", 30, 30, "\n".join(point_mark(kind, x, y, r) for x, y in dots))
    write(f"{name}_ios7", 30, 30, point_mark(kind, 15, 15, 6))


def magnitude_icons():
    # Concentric rings: more rings for a stronger quake.
    for step, rings in ((0, 1), (30, 2), (50, 3), (70, 4), (100, 5)):
        body = ['<circle cx="15" cy="15" r="2.5" fill="#e8412c"/>']
        for i in range(rings):
            body.append(f'<circle cx="15" cy="15" r="{5 + i * 2.4}" fill="none" stroke="#e8412c" '
                        f'stroke-width="1.2" opacity="{1 - i * 0.15:.2f}"/>')
        write(f"magnitude{step}_ios7", 30, 30, "\n".join(body))
    write("magnitude_ios7", 30, 30, '<circle cx="15" cy="15" r="6" fill="none" stroke="#e8412c" stroke-width="2"/>')


def opacity_icons():
    radar = ('<path d="M6 22 q4 -12 10 -8 q6 -8 9 2 q3 6 -3 8 z" fill="#3cc94a"/>'
             '<path d="M12 19 q3 -5 6 -2 q3 0 2 3 z" fill="#f5d020"/><circle cx="17" cy="18.5" r="1.6" fill="#e3342f"/>')
    write("mapopacity_ios7", 30, 30, radar)
    clouds = ('<path d="M7 21 a5 5 0 0 1 2 -9 a7 7 0 0 1 13 1 a4.5 4.5 0 0 1 0 8 z" fill="#dfe6ee" '
              'stroke="#8a97a6" stroke-width="1"/>')
    write("cloudopacity_ios7", 30, 30, clouds)
    alert = ('<path d="M15 5 L26 24 L4 24 Z" fill="#f28b1c" stroke="#8a4300" stroke-width="1" stroke-linejoin="round"/>'
             '<rect x="14" y="11" width="2.2" height="7" rx="1" fill="#ffffff"/><circle cx="15.1" cy="21" r="1.3" '
             'fill="#ffffff"/>')
    write("alertopacity_ios7", 30, 30, alert)
    # Almost see-through: a dashed outline only.
    write("mapopacity0", 30, 30, '<rect x="5" y="5" width="20" height="20" rx="3" fill="none" stroke="#9aa5b1" '
          'stroke-width="1.5" stroke-dasharray="3 2"/>')


def slider_ends():
    write("wxminus", 20, 20, '<circle cx="10" cy="10" r="8" fill="none" stroke="#8a8a8a" stroke-width="1.6"/>'
          '<line x1="6" y1="10" x2="14" y2="10" stroke="#8a8a8a" stroke-width="2" stroke-linecap="round"/>')
    write("wxplus", 20, 20, '<circle cx="10" cy="10" r="8" fill="none" stroke="#8a8a8a" stroke-width="1.6"/>'
          '<line x1="6" y1="10" x2="14" y2="10" stroke="#8a8a8a" stroke-width="2" stroke-linecap="round"/>'
          '<line x1="10" y1="6" x2="10" y2="14" stroke="#8a8a8a" stroke-width="2" stroke-linecap="round"/>')


def switch_icons():
    # A name tag, a clock and a storm track, beside the options' switches.
    write("wxname", 45, 30, '<rect x="4" y="8" width="37" height="14" rx="4" fill="none" stroke="#8a8a8a" '
          'stroke-width="1.8"/><line x1="10" y1="15" x2="35" y2="15" stroke="#8a8a8a" stroke-width="2.4" '
          'stroke-linecap="round"/>')
    write("wxtime", 30, 30, '<circle cx="15" cy="15" r="11" fill="none" stroke="#8a8a8a" stroke-width="1.8"/>'
          '<path d="M15 8 V15 L20 18" fill="none" stroke="#8a8a8a" stroke-width="2" stroke-linecap="round"/>')
    write("wxtrack", 45, 30, '<path d="M5 24 Q15 22 20 15 T40 6" fill="none" stroke="#8a8a8a" stroke-width="1.8" '
          'stroke-dasharray="3 2"/><circle cx="20" cy="15" r="4" fill="none" stroke="#e3342f" stroke-width="2"/>'
          '<path d="M20 11 a4 4 0 0 1 4 4" fill="none" stroke="#e3342f" stroke-width="2"/>')


def button_ring():
    write("wxbuttonmode", 50, 50, '<circle cx="25" cy="25" r="22" fill="none" stroke="#ffffff" stroke-width="1.5" '
          'stroke-opacity="0.6"/><path d="M40 16 l3 -5 l2 6 z" fill="#ffffff" fill-opacity="0.7"/>')


detail_icons("wxplus", "wx")
detail_icons("wavecount", "wave")
detail_icons("tidecount", "tide")
detail_icons("aircount", "air")
magnitude_icons()
opacity_icons()
slider_ends()
switch_icons()
button_ring()
