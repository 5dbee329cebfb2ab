#!/usr/bin/env python3
"""Writes the artwork of the forecast detail pages as SVG files into
assets/images/: the two-value tiles' icons (sun and moon rise and set, moon
phases, pressure, humidity, day length, the barometer indicator, the now
widget's light icons), the bar tiles' tracks and fills, the light look's
frame and the backdrop behind the top of the details, and the trend graph
panel's strips (time window and quantity in front) and notice backgrounds. Run it again after
changing a drawing here; the files are committed."""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


W, H = 27, 22  # the tile icon's box


def rise_set(name, disc, up_colour, down_colour):
    # A disc half over a horizon with a small arrow up and one down.
    body = [f'<line x1="2" y1="14.5" x2="25" y2="14.5" stroke="#9aa3ad" stroke-width="1.2"/>',
            f'<path d="M7.5,14.5 A6,6 0 0 1 19.5,14.5 Z" fill="{disc}"/>',
            f'<path d="M5,9 L7.5,5.5 L10,9 Z" fill="{up_colour}"/>',
            f'<path d="M17,5.5 L19.5,9 L22,5.5 Z" fill="{down_colour}"/>']
    write(name, W, H, "\n".join(body))


def moon_phase(name, phase):
    # phase 0 new .. 4 full .. 7 waning crescent; the lit part is drawn with
    # an ellipse terminator.
    cx, cy, r = 13.5, 11, 8
    body = [f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#2b333d" stroke="#9aa3ad" stroke-width="0.8"/>']
    if phase is not None and phase % 8 != 0:
        p = phase % 8
        lit = (1 - math.cos(p / 8 * 2 * math.pi)) / 2  # 0 new .. 1 full
        k = abs(1 - 2 * lit) * r
        waxing = p < 4
        right = 1 if waxing else 0
        sweep_edge = right
        sweep_term = 1 if (lit < 0.5) == waxing else 0
        if p == 4:
            body.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#f1e7b8"/>')
        else:
            body.append(f'<path d="M{cx},{cy - r} A{r},{r} 0 0 {sweep_edge} {cx},{cy + r} '
                        f'A{k:.2f},{r} 0 0 {sweep_term} {cx},{cy - r} Z" fill="#f1e7b8"/>')
    elif phase is None:
        body.append(f'<path d="M{cx},{cy - r} A{r},{r} 0 0 1 {cx},{cy + r} A4,{r} 0 0 0 {cx},{cy - r} Z" '
                    'fill="#f1e7b8"/>')
    write(name, W, H, "\n".join(body))


def gauge(name, colour, needle):
    body = [f'<circle cx="13.5" cy="12" r="8.5" fill="none" stroke="{colour}" stroke-width="1.6"/>',
            f'<line x1="13.5" y1="12" x2="{13.5 + 6 * math.cos(needle):.2f}" y2="{12 - 6 * math.sin(needle):.2f}" '
            f'stroke="{colour}" stroke-width="1.6" stroke-linecap="round"/>',
            f'<circle cx="13.5" cy="12" r="1.4" fill="{colour}"/>']
    for i in range(5):
        a = math.pi * (1.1 - i * 0.3)
        body.append(f'<line x1="{13.5 + 6.6 * math.cos(a):.2f}" y1="{12 - 6.6 * math.sin(a):.2f}" '
                    f'x2="{13.5 + 8 * math.cos(a):.2f}" y2="{12 - 8 * math.sin(a):.2f}" stroke="{colour}" '
                    'stroke-width="0.9"/>')
    write(name, W, H, "\n".join(body))


def icons():
    rise_set("srsicon_ios7", "#f6ab3b", "#f6c35b", "#e0773a")
    rise_set("mrsicon_ios7", "#d9dde3", "#c3ccd6", "#8f9aa6")
    moon_phase("mpicon_ios7", None)
    for p in range(8):
        moon_phase(f"mpicon_{p}_ios7", p)
    gauge("pricon_ios7", "#c9d3de", math.pi * 0.65)
    gauge("spricon_ios7", "#7fb6e6", math.pi * 0.35)
    gauge("wpricon", "#ffffff", math.pi * 0.65)
    # Humidity: two drops.
    write("hmicon_ios7", W, H,
          '<path d="M10,3 C10,3 5,10 5,13.5 A5,5 0 0 0 15,13.5 C15,10 10,3 10,3 Z" fill="#4aa3e8"/>\n'
          '<path d="M19,8 C19,8 16,12 16,14 A3,3 0 0 0 22,14 C22,12 19,8 19,8 Z" fill="#8cc7f2"/>')
    # Day length: a sun over an hourglass-like arc.
    rays = "".join(f'<line x1="{13.5 + 6 * math.cos(a):.2f}" y1="{10 - 6 * math.sin(a):.2f}" '
                   f'x2="{13.5 + 8.5 * math.cos(a):.2f}" y2="{10 - 8.5 * math.sin(a):.2f}" stroke="#f6ab3b" '
                   'stroke-width="1.4" stroke-linecap="round"/>' for a in [i * math.pi / 4 for i in range(8)])
    write("sunlenicon_ios7", W, H,
          f'<circle cx="13.5" cy="10" r="4" fill="#f6ab3b"/>{rays}\n'
          '<line x1="3" y1="20" x2="24" y2="20" stroke="#9aa3ad" stroke-width="1.2" stroke-dasharray="2 1.5"/>')
    # The live barometer's pulse: a small filled dot with a ring.
    write("ipricon_ios7", W, H,
          '<circle cx="13.5" cy="11" r="3.5" fill="#6fd36f"/>\n'
          '<circle cx="13.5" cy="11" r="7" fill="none" stroke="#6fd36f" stroke-width="1.2"/>')
    write("wppcpicon", 20, 20,
          '<path d="M10 2 C10 2 4 9 4 12.5 A6 6 0 0 0 16 12.5 C16 9 10 2 10 2 Z" fill="#ffffff"/>')
    write("wuvicon", 20, 20,
          '<circle cx="10" cy="10" r="4.2" fill="#ffffff"/>' + "".join(
              f'<line x1="{10 + 6 * math.cos(a):.2f}" y1="{10 + 6 * math.sin(a):.2f}" '
              f'x2="{10 + 8.6 * math.cos(a):.2f}" y2="{10 + 8.6 * math.sin(a):.2f}" stroke="#ffffff" '
              'stroke-width="1.5" stroke-linecap="round"/>' for a in [i * math.pi / 4 for i in range(8)]))


def bars():
    # Tracks and fills are stretched to the tile, so they are plain rounded bands.
    w, h = 100, 10

    def band(name, stops, opacity=1.0):
        grad = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
        write(name, w, h, f'<defs><linearGradient id="g" x1="0" x2="1" y1="0" y2="0">{grad}</linearGradient></defs>\n'
              f'<rect x="0" y="0" width="{w}" height="{h}" rx="3" fill="url(#g)" fill-opacity="{opacity}"/>')
    band("barback", [(0, "#ffffff"), (1, "#ffffff")], 0.14)
    band("ppcpbar", [(0, "#2f7fd0"), (1, "#5fb3f5")])
    band("uvbar", [(0, "#2aa198"), (1, "#6fd3c8")])
    band("clcbar", [(0, "#6cc24a"), (0.45, "#f3d33c"), (0.75, "#f08a2c"), (1, "#d93a3a")])
    band("geobar", [(0, "#7a5cc9"), (1, "#c06fd8")])
    band("hbar", [(0, "#9aa7b4"), (1, "#d8dee5")])
    band("whbar", [(0, "#5e6c7a"), (1, "#8d9aa7")])
    write("wframe", 110, 22, '<rect x="0.5" y="0.5" width="109" height="21" rx="4" fill="#ffffff" '
          'fill-opacity="0.85" stroke="#c8d0d8"/>')
    write("wback_top", 320, 147, '<defs><linearGradient id="g" x1="0" x2="0" y1="0" y2="1">'
          '<stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>'
          '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>\n'
          '<rect width="320" height="147" fill="url(#g)"/>')


def trend():
    # The panel's two strips: a rounded dark band split into segments, the
    # chosen one filled orange (a colour the graph itself never uses).
    ink, chosen, back, edge = "#e8eef4", "#f5a623", "#1b2530", "#5d6b79"

    def strip(name, width, segments, selected):
        seg = width / len(segments)
        body = [f'<rect x="0.75" y="0.75" width="{width - 1.5}" height="38.5" rx="10" fill="{back}" '
                f'fill-opacity="0.92" stroke="{edge}" stroke-width="1.5"/>']
        x = seg * selected
        body.append(f'<rect x="{x + 3:.2f}" y="3" width="{seg - 6:.2f}" height="34" rx="8" fill="{chosen}"/>')
        for i in range(1, len(segments)):
            body.append(f'<line x1="{seg * i:.2f}" y1="8" x2="{seg * i:.2f}" y2="32" stroke="{edge}"/>')
        for i, draw in enumerate(segments):
            body.append(draw(seg * i + seg / 2, 20, "#1b2530" if i == selected else ink))
        write(name, width, 40, "\n".join(body))

    def past(cx, cy, c):
        return (f'<path d="M{cx + 12},{cy} H{cx - 8} M{cx - 3},{cy - 6} L{cx - 9},{cy} L{cx - 3},{cy + 6}" '
                f'fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>'
                f'<line x1="{cx + 12}" y1="{cy - 8}" x2="{cx + 12}" y2="{cy + 8}" stroke="{c}" stroke-width="2.2"/>')

    def around(cx, cy, c):
        return (f'<path d="M{cx - 14},{cy} H{cx + 14} M{cx - 9},{cy - 5} L{cx - 14},{cy} L{cx - 9},{cy + 5} '
                f'M{cx + 9},{cy - 5} L{cx + 14},{cy} L{cx + 9},{cy + 5}" fill="none" stroke="{c}" '
                f'stroke-width="2.2" stroke-linecap="round"/>'
                f'<line x1="{cx}" y1="{cy - 9}" x2="{cx}" y2="{cy + 9}" stroke="{c}" stroke-width="2.2"/>')

    def future(cx, cy, c):
        return (f'<path d="M{cx - 12},{cy} H{cx + 8} M{cx + 3},{cy - 6} L{cx + 9},{cy} L{cx + 3},{cy + 6}" '
                f'fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>'
                f'<line x1="{cx - 12}" y1="{cy - 8}" x2="{cx - 12}" y2="{cy + 8}" stroke="{c}" stroke-width="2.2"/>')

    def pressure(cx, cy, c):
        return (f'<rect x="{cx - 11}" y="{cy - 2}" width="6" height="11" fill="{c}"/>'
                f'<rect x="{cx - 3}" y="{cy - 8}" width="6" height="17" fill="{c}"/>'
                f'<rect x="{cx + 5}" y="{cy - 5}" width="6" height="14" fill="{c}"/>')

    def temperature(cx, cy, c):
        return (f'<polyline points="{cx - 12},{cy + 5} {cx - 4},{cy - 4} {cx + 4},{cy + 1} {cx + 12},{cy - 7}" '
                f'fill="none" stroke="{c}" stroke-width="2.2" stroke-linejoin="round"/>'
                + "".join(f'<circle cx="{x}" cy="{y}" r="2.6" fill="{c}"/>'
                          for x, y in [(cx - 12, cy + 5), (cx - 4, cy - 4), (cx + 4, cy + 1), (cx + 12, cy - 7)]))

    for i in range(3):
        strip(f"trendbtn{i + 1}", 160, [past, around, future], i)
    for i in range(2):
        strip(f"trendinfo{i + 1}", 106, [pressure, temperature], i)
    for name, fill, opacity in [("header", "#10161d", 0.85), ("wheader", "#ffffff", 0.9)]:
        write(name, 280, 20, f'<rect width="280" height="20" rx="6" fill="{fill}" fill-opacity="{opacity}"/>')


if __name__ == "__main__":
    icons()
    bars()
    trend()
