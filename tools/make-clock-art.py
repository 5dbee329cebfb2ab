#!/usr/bin/env python3
"""Writes the forecast clock's artwork (face, hands, buttons, mode icons, weather
and wind-direction icons) as SVG files into assets/images/. Run it again after
changing a drawing here; the files are committed."""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body, view=None):
    view = view or f"0 0 {width} {height}"
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{view}">\n'
           f'{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def wedge(cx, cy, r0, r1, a0, a1):
    x0, y0 = polar(cx, cy, r1, a0)
    x1, y1 = polar(cx, cy, r1, a1)
    x2, y2 = polar(cx, cy, r0, a1)
    x3, y3 = polar(cx, cy, r0, a0)
    return (f"M{x0:.2f},{y0:.2f} A{r1},{r1} 0 0 1 {x1:.2f},{y1:.2f} L{x2:.2f},{y2:.2f} "
            f"A{r0},{r0} 0 0 0 {x3:.2f},{y3:.2f} Z")


# ---- Face -----------------------------------------------------------------------------------------

FACE_DARK = {"name": "base4", "dial": ("#2a3b52", "#0c141f"), "rim": "#0a1018", "shade": "#ffffff",
             "rule": "#ffffff", "band": ("#f4f6f9", "#c3ccd6"), "centre": "#101923"}
# The white scheme's face: a pale sky in the sectors, so that the dark values
# and hands read on it and the white clouds still stand out.
FACE_LIGHT = {"name": "base4_w", "dial": ("#dbe5ef", "#aebfd1"), "rim": "#6d7b8b", "shade": "#1c2a3a",
              "rule": "#1c2a3a", "band": ("#ffffff", "#e3e8ee"), "centre": "#eef1f5"}


def face(colours):
    c = 160
    dial, band = colours["dial"], colours["band"]
    rim, shade, rule, centre = colours["rim"], colours["shade"], colours["rule"], colours["centre"]
    parts = ['<defs>',
             '<radialGradient id="dial" cx="50%" cy="42%" r="60%">'
             f'<stop offset="0" stop-color="{dial[0]}"/>'
             f'<stop offset="1" stop-color="{dial[1]}"/></radialGradient>',
             '<linearGradient id="bezel" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e9edf2"/>'
             '<stop offset="0.5" stop-color="#8e99a6"/><stop offset="1" stop-color="#4a5563"/></linearGradient>',
             '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
             f'<stop offset="0" stop-color="{band[0]}"/>'
             f'<stop offset="1" stop-color="{band[1]}"/></linearGradient>',
             '</defs>',
             f'<circle cx="{c}" cy="{c}" r="159.5" fill="url(#bezel)"/>',
             f'<circle cx="{c}" cy="{c}" r="152" fill="{rim}"/>',
             f'<circle cx="{c}" cy="{c}" r="151" fill="url(#dial)"/>']
    for k in range(12):
        parts.append(f'<path d="{wedge(c, c, 99, 150, k * 30 - 15, k * 30 + 15)}" fill="{shade}" '
                     f'fill-opacity="{0.035 if k % 2 else 0.0}"/>')
        x0, y0 = polar(c, c, 99, k * 30 + 15)
        x1, y1 = polar(c, c, 150, k * 30 + 15)
        parts.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="{rule}" '
                     'stroke-opacity="0.16" stroke-width="0.8"/>')
    for m in range(60):
        r0 = 153.5 if m % 5 else 152.5
        x0, y0 = polar(c, c, r0, m * 6)
        x1, y1 = polar(c, c, 157.5, m * 6)
        parts.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="#1d2733" '
                     f'stroke-width="{1.4 if m % 5 == 0 else 0.6}"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="98.5" fill="url(#band)" stroke="{rim}" '
                 'stroke-width="1"/>')
    for k in range(12):
        x0, y0 = polar(c, c, 97, k * 30 + 15)
        x1, y1 = polar(c, c, 93, k * 30 + 15)
        parts.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="#56626f" '
                     'stroke-width="0.8"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="80" fill="{centre}"/>')
    write(colours["name"], 320, 320, "\n".join(parts))


def face_light():
    c = 160
    body = ['<defs><radialGradient id="g" cx="50%" cy="30%" r="70%"><stop offset="0" stop-color="#ffffff" '
            'stop-opacity="0.10"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>',
            f'<path d="{wedge(c, c, 99, 151, -80, 80)}" fill="url(#g)"/>']
    write("base41", 320, 320, "\n".join(body))


def spin_overlay():
    c = 160
    body = ['<defs><radialGradient id="w" cx="50%" cy="50%" r="50%"><stop offset="0.6" stop-color="#ffc257" '
            'stop-opacity="0"/><stop offset="1" stop-color="#ffc257" stop-opacity="0.22"/></radialGradient></defs>',
            f'<path d="{wedge(c, c, 99, 151, -15, 15)}" fill="url(#w)"/>',
            f'<path d="{wedge(c, c, 148, 151.5, -15, 15)}" fill="#ffb23e"/>']
    x, y = polar(c, c, 100, 0)
    body.append(f'<path d="M{x - 5:.2f},{y + 0.5:.2f} L{x + 5:.2f},{y + 0.5:.2f} L{x:.2f},{y + 6:.2f} Z" '
                'fill="#ffb23e"/>')
    write("base42", 320, 320, "\n".join(body))


def wind_mask():
    c = 160
    # The compass points are drawn over the ring by the program, in the user's language.
    body = []
    body.append(f'<circle cx="{c}" cy="{c}" r="124" fill="none" stroke="#9fd3ff" stroke-opacity="0.18" '
                'stroke-dasharray="2 5"/>')
    write("base_wind", 320, 320, "\n".join(body))


def centre_cap(name, light):
    c = 84.5
    top, bottom = ("#fdfdfe", "#d5dbe3") if light else ("#26364b", "#070b11")
    body = [f'<defs><radialGradient id="g" cx="50%" cy="35%" r="65%"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></radialGradient>'
            '<linearGradient id="h" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
            'stop-opacity="0.16"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>',
            f'<circle cx="{c}" cy="{c}" r="79.5" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.22"/>',
            f'<ellipse cx="{c}" cy="{c - 40}" rx="58" ry="34" fill="url(#h)"/>']
    write(name, 169, 169, "\n".join(body))


def hand(name, width, height, pivot, color, tail, tip, edge="#0b1118"):
    cx = width / 2
    body = [f'<path d="M{cx - tip},{2} L{cx + tip},{2} L{cx + width / 2 - 1},{pivot} '
            f'L{cx + width / 2 - 2},{pivot + tail} L{cx - width / 2 + 2},{pivot + tail} L{cx - width / 2 + 1},{pivot} Z" '
            f'fill="{color}" stroke="{edge}" stroke-opacity="0.6" stroke-width="0.8" stroke-linejoin="round"/>',
            f'<circle cx="{cx}" cy="{pivot}" r="{width / 2}" fill="{color}" stroke="{edge}" stroke-opacity="0.6" '
            'stroke-width="0.8"/>']
    write(name, width, height, "\n".join(body))


def second_hand():
    width, height = 12, 140
    pivot = 0.88 * height
    cx = width / 2
    body = [f'<line x1="{cx}" y1="3" x2="{cx}" y2="{height - 2}" stroke="#ff5a36" stroke-width="1.6" '
            'stroke-linecap="round"/>',
            f'<circle cx="{cx}" cy="{pivot}" r="4.5" fill="#ff5a36"/>',
            f'<circle cx="{cx}" cy="{pivot}" r="1.6" fill="#1a1f26"/>']
    write("secund320", width, height, "\n".join(body))


def buttons():
    for prefix, ring, fill in (("", "#8fa1b5", "#1b2736"), ("w", "#7c8896", "#f4f6f9")):
        for state, glow in (("off", 0.0), ("on", 0.45)):
            body = [f'<circle cx="16.5" cy="16.5" r="15" fill="{fill}" fill-opacity="0.85" stroke="{ring}" '
                    'stroke-width="1.2"/>',
                    f'<circle cx="16.5" cy="16.5" r="15" fill="#ffb23e" fill-opacity="{glow}"/>']
            write(f"{prefix}clockbtn{state}", 33, 33, "\n".join(body))
    for name, color in (("binfoback", "#000000"), ("infoback", "#3a4654")):
        write(name, 320, 30, f'<rect x="0" y="0" width="320" height="30" fill="{color}" fill-opacity="0.72"/>'
              '<rect x="0" y="0" width="320" height="1" fill="#ffffff" fill-opacity="0.25"/>',
              view="0 0 320 30")


# ---- Mode icons (20 x 20) -----------------------------------------------------------------------------

def mode_icons(suffix="", ink="#dfe6ee"):
    stroke = f'stroke="{ink}" stroke-width="1.6" fill="none" stroke-linecap="round" stroke-linejoin="round"'
    icons = {
        "ticon": f'<rect x="8" y="2" width="4" height="11" rx="2" {stroke}/><circle cx="10" cy="15" r="3.2" '
                 'fill="#ff6a3d"/><line x1="10" y1="7" x2="10" y2="14" stroke="#ff6a3d" stroke-width="1.6"/>',
        "wcicon": f'<rect x="5" y="2" width="4" height="11" rx="2" {stroke}/><circle cx="7" cy="15" r="3.2" '
                  f'fill="#ffb23e"/><path d="M13 6 q3 0 4 -2 M13 10 q3 0 5 -1" {stroke}/>',
        "ppcpicon": '<path d="M10 2 C10 2 4 9 4 12.5 A6 6 0 0 0 16 12.5 C16 9 10 2 10 2 Z" fill="#3fa9ff"/>',
        "uvicon": '<circle cx="10" cy="10" r="4" fill="#ffc23e"/>' + "".join(
            f'<line x1="{10 + 6 * math.cos(a):.1f}" y1="{10 + 6 * math.sin(a):.1f}" x2="{10 + 8.5 * math.cos(a):.1f}" '
            f'y2="{10 + 8.5 * math.sin(a):.1f}" stroke="#ffc23e" stroke-width="1.5" stroke-linecap="round"/>'
            for a in [i * math.pi / 4 for i in range(8)]),
        "wicon": f'<path d="M2 7 h10 a2.5 2.5 0 1 0 -2.5 -2.5 M2 11 h14 a2.5 2.5 0 1 1 -2.5 2.5 M2 15 h7" {stroke}/>',
        "geo_icon": f'<circle cx="10" cy="10" r="7" {stroke}/><path d="M3 10 h3 l2 -5 l3 10 l2 -5 h4" '
                    'stroke="#7dffb0" stroke-width="1.5" fill="none" stroke-linejoin="round"/>',
        "ppcpamounticon": f'<path d="M4 6 v10 h12 v-10" {stroke}/><rect x="5.5" y="10" width="9" height="5" '
                          'fill="#3fa9ff"/>',
        "rhicon": '<path d="M10 2 C10 2 4 9 4 12.5 A6 6 0 0 0 16 12.5 C16 9 10 2 10 2 Z" fill="none" '
                  'stroke="#7fd0ff" stroke-width="1.5"/><text x="10" y="15.5" font-family="DejaVu Sans" '
                  f'font-size="7" font-weight="bold" fill="{ink}" text-anchor="middle">%</text>',
        "dewpicon": '<path d="M7 3 C7 3 3 8 3 10.5 A4 4 0 0 0 11 10.5 C11 8 7 3 7 3 Z" fill="#7fd0ff"/>'
                    f'<path d="M12 17 h6 M13 14 h4" {stroke}/>',
    }
    for name, body in icons.items():
        write(name + suffix, 20, 20, body)
    if suffix:
        return
    # The clock-mode list's switches of the ring's second value: the icon in
    # an arc when the ring shows it, faded without the arc when it does not.
    for name in ("ppcpicon", "uvicon"):
        inner = f'<g transform="translate(3 3) scale(0.7)">{icons[name]}</g>'
        write(name + "-on", 20, 20, inner + '<circle cx="10" cy="10" r="9" fill="none" stroke="#7dffb0" '
              'stroke-width="1.6"/>')
        write(name + "-off", 20, 20, f'<g opacity="0.35">{inner}</g><circle cx="10" cy="10" r="9" fill="none" '
              'stroke="#8a96a3" stroke-width="1" stroke-dasharray="2 2"/>')


# ---- Weather icons ---------------------------------------------------------------------------------------
# Drawn on a 64 x 48 canvas; each set scales it into its own size.

DEFS = ('<defs>'
        '<radialGradient id="sun" cx="45%" cy="40%" r="60%"><stop offset="0" stop-color="#fff3a6"/>'
        '<stop offset="0.6" stop-color="#ffc933"/><stop offset="1" stop-color="#ff9d1f"/></radialGradient>'
        '<linearGradient id="cloud" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>'
        '<stop offset="1" stop-color="#c9d3de"/></linearGradient>'
        '<linearGradient id="dark" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9aa6b4"/>'
        '<stop offset="1" stop-color="#5b6776"/></linearGradient>'
        '<linearGradient id="moon" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#fbf7e4"/>'
        '<stop offset="1" stop-color="#cfc9b0"/></linearGradient>'
        '</defs>')


def sun(cx=24, cy=18, r=9, rays=True):
    out = []
    if rays:
        for i in range(8):
            a = i * math.pi / 4
            out.append(f'<line x1="{cx + (r + 3) * math.cos(a):.1f}" y1="{cy + (r + 3) * math.sin(a):.1f}" '
                       f'x2="{cx + (r + 7) * math.cos(a):.1f}" y2="{cy + (r + 7) * math.sin(a):.1f}" '
                       'stroke="#ffb928" stroke-width="2.6" stroke-linecap="round"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#sun)"/>')
    return "".join(out)


def moon(cx=24, cy=17, r=10):
    return (f'<path d="M{cx + 2},{cy - r} A{r},{r} 0 1 0 {cx + r},{cy + 3} A{r * 0.8},{r * 0.8} 0 0 1 {cx + 2},{cy - r} Z" '
            'fill="url(#moon)" stroke="#a9a389" stroke-width="0.6"/>')


def cloud(x=10, y=16, s=1.0, fill="url(#cloud)"):
    return (f'<g transform="translate({x},{y}) scale({s})">'
            '<path d="M10 26 A8 8 0 0 1 9 10 A11 11 0 0 1 30 6 A9 9 0 0 1 44 14 A6 6 0 0 1 44 26 Z" '
            f'fill="{fill}" stroke="#7d8896" stroke-opacity="0.5" stroke-width="0.8"/></g>')


def rain(x0=20, n=3, heavy=False):
    return "".join(f'<line x1="{x0 + i * 9}" y1="{38}" x2="{x0 + i * 9 - 3}" y2="{46 if heavy else 44}" '
                   'stroke="#3fa9ff" stroke-width="2.4" stroke-linecap="round"/>' for i in range(n))


def snow(x0=20, n=3):
    out = []
    for i in range(n):
        cx, cy = x0 + i * 10, 42
        for a in (0, 60, 120):
            dx, dy = 3.2 * math.cos(math.radians(a)), 3.2 * math.sin(math.radians(a))
            out.append(f'<line x1="{cx - dx:.1f}" y1="{cy - dy:.1f}" x2="{cx + dx:.1f}" y2="{cy + dy:.1f}" '
                       'stroke="#ffffff" stroke-width="1.5" stroke-linecap="round"/>')
    return "".join(out)


def bolt(x=30, y=32):
    return (f'<path d="M{x},{y} l-6,9 h5 l-3,7 l9,-11 h-5 l3,-5 Z" fill="#ffd23f" stroke="#c98a00" '
            'stroke-width="0.6" stroke-linejoin="round"/>')


def lines(color, y0=28, n=3, width=40, x0=12):
    return "".join(f'<line x1="{x0 + (i % 2) * 4}" y1="{y0 + i * 6}" x2="{x0 + width - (i % 2) * 4}" y2="{y0 + i * 6}" '
                   f'stroke="{color}" stroke-width="2.6" stroke-linecap="round"/>' for i in range(n))


def triangle(color, mark="!"):
    return (f'<path d="M32 4 L56 44 H8 Z" fill="{color}" stroke="#5a3a00" stroke-opacity="0.5" stroke-linejoin="round"/>'
            f'<text x="32" y="40" font-family="DejaVu Sans" font-size="24" font-weight="bold" fill="#1b1b1b" '
            f'text-anchor="middle">{mark}</text>')


def weather(stem):
    small_cloud = cloud(16, 14, 0.95)
    table = {
        "sun": sun(32, 24, 11),
        "moon": moon(30, 22, 13),
        "sun-cloud": sun(24, 16, 9) + cloud(14, 14, 0.95),
        "moon-cloud": moon(22, 14, 10) + cloud(14, 14, 0.95),
        "cloud": cloud(6, 8, 1.15),
        "cloud-slight-rain": cloud(10, 4, 1.0) + rain(24, 2),
        "sun-cloud-slight-rain": sun(22, 12, 8) + cloud(14, 6, 0.95) + rain(26, 2),
        "moon-cloud-slight-rain": moon(20, 11, 9) + cloud(14, 6, 0.95) + rain(26, 2),
        "rain": cloud(10, 4, 1.0, "url(#dark)") + rain(20, 3, True),
        "sun-rain": sun(22, 12, 8) + cloud(14, 6, 0.95, "url(#dark)") + rain(24, 3),
        "moon-rain": moon(20, 11, 9) + cloud(14, 6, 0.95, "url(#dark)") + rain(24, 3),
        "snow": cloud(10, 4, 1.0) + snow(20, 3),
        "rain-snow": cloud(10, 4, 1.0, "url(#dark)") + rain(19, 1) + snow(30, 2),
        "storm": cloud(10, 2, 1.0, "url(#dark)") + bolt(34, 30) + rain(18, 1),
        "sun-storm": sun(22, 12, 8) + cloud(14, 4, 0.95, "url(#dark)") + bolt(36, 31),
        "moon-storm": moon(20, 11, 9) + cloud(14, 4, 0.95, "url(#dark)") + bolt(36, 31),
        "fog": cloud(10, 0, 0.9) + lines("#c9d3de", 30, 3),
        "haze": sun(32, 16, 9) + lines("#e2c58f", 32, 3),
        "haze_moon": moon(30, 14, 10) + lines("#c9c3ae", 32, 3),
        "windy": '<path d="M8 18 H40 A6 6 0 1 0 34 12 M8 26 H50 A6 6 0 1 1 44 32 M8 34 H30" stroke="#dfe8f2" '
                 'stroke-width="3" fill="none" stroke-linecap="round"/>',
        "dust": lines("#c89a5a", 16, 5, 44, 10),
        "smoke": lines("#9aa0a8", 16, 5, 44, 10),
        "frigid": '<rect x="28" y="4" width="8" height="28" rx="4" fill="#e8f4ff" stroke="#7d8896"/>'
                  '<circle cx="32" cy="36" r="7" fill="#3fa9ff"/><rect x="30.5" y="16" width="3" height="18" '
                  'fill="#3fa9ff"/>',
        "umbrella": '<path d="M12 24 A20 20 0 0 1 52 24 Z" fill="#3fa9ff"/><path d="M32 24 V40 a3 3 0 0 1 -6 0" '
                    'stroke="#dfe8f2" stroke-width="2.4" fill="none" stroke-linecap="round"/>',
        "uvsun": sun(32, 22, 12) + '<text x="32" y="27" font-family="DejaVu Sans" font-size="11" '
                 'font-weight="bold" fill="#9a4b00" text-anchor="middle">UV</text>',
        "uvalert": triangle("#ff9d1f", "UV").replace('font-size="24"', 'font-size="13"'),
        "alert": triangle("#ffcc33"),
        "alerticon": triangle("#ff6a3d"),
        "icealert": triangle("#9fd3ff"),
        "maps": '<path d="M8 10 L22 6 L42 12 L56 8 V38 L42 42 L22 36 L8 40 Z" fill="#dce9d3" stroke="#6f8a62"/>'
                '<path d="M22 6 V36 M42 12 V42" stroke="#6f8a62"/>',
        "na": '<text x="32" y="31" font-family="DejaVu Sans" font-size="16" font-weight="bold" fill="#c9d3de" '
              'text-anchor="middle">N/A</text>',
    }
    del small_cloud
    return table[stem]


STEMS = ["storm", "rain-snow", "sun-storm", "rain", "sun-rain", "sun-cloud", "moon-rain", "moon-storm", "snow",
         "sun-cloud-slight-rain", "moon-cloud-slight-rain", "cloud-slight-rain", "cloud", "sun", "moon-cloud",
         "windy", "na", "moon", "fog", "uvsun", "uvalert", "umbrella", "smoke", "maps", "icealert", "haze_moon",
         "haze", "frigid", "dust", "alerticon", "alert"]


def weather_icons():
    for stem in STEMS:
        body = DEFS + weather(stem)
        write(f"{stem}50", 50, 37, body, view="0 0 64 48")
        write(f"classic_{stem}_32_1", 32, 32, body, view="0 -8 64 64")
        flat = body.replace('url(#cloud)', '#e8edf3').replace('url(#dark)', '#a3adb8').replace('url(#sun)', '#ffc933')
        write(f"symbols_{stem}_32_1", 32, 32, flat, view="0 -8 64 64")


COMPASS = ["N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"]


def wind_icons():
    def arrow(deg):
        # The arrow points where the wind blows to, away from where it comes from.
        return (f'<g transform="rotate({deg + 180} 32 24)"><path d="M32 6 L40 22 H35 V42 H29 V22 H24 Z" '
                'fill="#9fd3ff" stroke="#0b1118" stroke-opacity="0.5" stroke-linejoin="round"/></g>')
    for i, name in enumerate(COMPASS):
        write(f"wdicon_{name}_ios7", 50, 37, arrow(i * 22.5), view="0 0 64 48")
    write("wdicon_ios7", 50, 37, '<circle cx="32" cy="24" r="6" fill="none" stroke="#9fd3ff" stroke-width="2.5"/>',
          view="0 0 64 48")


def main():
    os.makedirs(OUT, exist_ok=True)
    face(FACE_DARK)
    face(FACE_LIGHT)
    face_light()
    spin_overlay()
    wind_mask()
    centre_cap("centr_clock", False)
    centre_cap("wcentr_clock", True)
    hand("hour320", 14, 92, 80, "#f1f4f8", 12, 1.5)
    hand("minute320", 10, 125, 110, "#f1f4f8", 15, 1.0)
    # The white scheme's hands are dark, to stand out on its white centre.
    hand("hour320_w", 14, 92, 80, "#1f2a36", 12, 1.5, "#ffffff")
    hand("minute320_w", 10, 125, 110, "#1f2a36", 15, 1.0, "#ffffff")
    second_hand()
    buttons()
    mode_icons()
    # The white scheme's mode icons are drawn in dark ink for its white centre.
    mode_icons("_w", "#2b3643")
    weather_icons()
    wind_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main())
