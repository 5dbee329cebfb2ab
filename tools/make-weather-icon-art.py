#!/usr/bin/env python3
"""Writes the artwork of the animated weather icons as SVG files into
assets/images/: the sun, moon and lightning frames, the moon's phase shadows,
the drifting clouds, the rain and snow particles and the big still icons of the
codes that have no animation. Run it again after changing a drawing."""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body, defs=""):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


# ---------------------------------------------------------------- sun
SUN_DEFS = """
<radialGradient id="core" cx="42%" cy="38%" r="65%">
  <stop offset="0" stop-color="#fffbe0"/><stop offset="0.45" stop-color="#ffd84a"/>
  <stop offset="1" stop-color="#ff9f1a"/></radialGradient>
<radialGradient id="halo" cx="50%" cy="50%" r="50%">
  <stop offset="0.45" stop-color="#ffd34d" stop-opacity="0.55"/>
  <stop offset="1" stop-color="#ffb000" stop-opacity="0"/></radialGradient>
<linearGradient id="ray" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffe58a"/><stop offset="1" stop-color="#ffae1f"/></linearGradient>
"""


def sun_frame(turn, halo, ray_len):
    c, r = 180, 92
    parts = [f'<circle cx="{c}" cy="{c}" r="{f(halo)}" fill="url(#halo)"/>']
    for k in range(12):
        a = math.radians(k * 30 + turn)
        long_ray = k % 2 == 0
        r0, r1 = r + 14, r + 14 + (ray_len if long_ray else ray_len * 0.62)
        w = 11 if long_ray else 8
        ax, ay = math.cos(a), math.sin(a)
        px, py = -ay * w / 2, ax * w / 2
        pts = [(c + ax * r0 + px, c + ay * r0 + py), (c + ax * r1, c + ay * r1), (c + ax * r0 - px, c + ay * r0 - py)]
        parts.append('<polygon points="' + " ".join(f"{f(x)},{f(y)}" for x, y in pts)
                     + '" fill="url(#ray)" stroke="#ffb324" stroke-width="2" stroke-linejoin="round"/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#core)" stroke="#ffad21" stroke-width="3"/>')
    parts.append(f'<ellipse cx="{c - 24}" cy="{c - 28}" rx="28" ry="18" fill="#ffffff" opacity="0.35"/>')
    return "\n".join(parts)


def suns():
    write("sun_1", 360, 360, sun_frame(0, 160, 44), SUN_DEFS)
    write("sun_2", 360, 360, sun_frame(10, 172, 50), SUN_DEFS)
    write("sun_3", 360, 360, sun_frame(20, 180, 54), SUN_DEFS)


# ---------------------------------------------------------------- moon
MOON_R = 92


def moon_defs(light):
    rim = "#b8c2d6" if light else "#dfe6f5"
    glow = "#7d8fb8" if light else "#cfe0ff"
    return f"""
<radialGradient id="disc" cx="40%" cy="36%" r="70%">
  <stop offset="0" stop-color="#fffef6"/><stop offset="0.6" stop-color="#eef0f2"/>
  <stop offset="1" stop-color="{rim}"/></radialGradient>
<radialGradient id="glow" cx="50%" cy="50%" r="50%">
  <stop offset="0.5" stop-color="{glow}" stop-opacity="0.5"/>
  <stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>
"""


def moon_frame(glow, light):
    c = 180
    craters = [(-30, -22, 17), (26, 10, 22), (-8, 40, 12), (38, -38, 9), (-46, 22, 8)]
    body = [f'<circle cx="{c}" cy="{c}" r="{f(glow)}" fill="url(#glow)"/>',
            f'<circle cx="{c}" cy="{c}" r="{MOON_R}" fill="url(#disc)"/>']
    for dx, dy, r in craters:
        body.append(f'<circle cx="{c + dx}" cy="{c + dy}" r="{r}" fill="#c9cfda" opacity="0.55"/>')
        body.append(f'<circle cx="{c + dx + r * 0.2}" cy="{c + dy + r * 0.2}" r="{r * 0.75:.1f}" fill="#dfe3ea" opacity="0.6"/>')
    if light:
        body.append(f'<circle cx="{c}" cy="{c}" r="{MOON_R}" fill="none" stroke="#8e9ab3" stroke-width="3"/>')
    return "\n".join(body)


def moons():
    for light, prefix in ((False, "moon"), (True, "wmoon")):
        for n, glow in ((1, 140), (2, 152), (3, 164)):
            write(f"{prefix}_{n}", 360, 360, moon_frame(glow, light), moon_defs(light))


def phase_shadow(age):
    """The unlit part of the moon on day `age` of 28, as seen from the north."""
    c, r = 180, MOON_R + 1
    p = (age % 29) / 29.53 * 2 * math.pi
    if age in (0, 28) or abs(math.cos(p / 2)) > 0.985 and age < 3:
        return f'<circle cx="{c}" cy="{c}" r="{r}" fill="#0b1020"/>'
    if abs(p - math.pi) < 0.08:
        return ""
    k = math.cos(p)  # 1 new, -1 full
    rx = abs(k) * r
    waxing = p < math.pi
    # Shadow: the dark limb on one side, closed by the terminator ellipse.
    limb_sweep = 0 if waxing else 1
    term_sweep = (1 if k > 0 else 0) if waxing else (0 if k > 0 else 1)
    d = (f"M{c},{c - r} A{r},{r} 0 0 {limb_sweep} {c},{c + r} "
         f"A{f(rx)},{r} 0 0 {term_sweep} {c},{c - r} Z")
    return f'<path d="{d}" fill="#0b1020"/>'


def moon_phases():
    for age in range(29):
        write(f"moon_{age:02d}", 360, 360, phase_shadow(age))


# ---------------------------------------------------------------- lightning
BOLT_DEFS = """
<linearGradient id="bolt" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fffbd1"/><stop offset="1" stop-color="#ffd21f"/></linearGradient>
<radialGradient id="boltglow" cx="50%" cy="50%" r="50%">
  <stop offset="0" stop-color="#fff6b0" stop-opacity="0.7"/>
  <stop offset="1" stop-color="#fff6b0" stop-opacity="0"/></radialGradient>
"""
BOLT = "M52,74 L18,148 L44,148 L26,220 L84,128 L56,128 L74,74 Z"


def bolts():
    write("bolt_1", 100, 230, f'<path d="{BOLT}" fill="url(#bolt)" opacity="0.55"/>', BOLT_DEFS)
    write("bolt_2", 100, 230, f'<path d="{BOLT}" fill="url(#bolt)" stroke="#fff" stroke-width="3" '
          'stroke-linejoin="round"/>', BOLT_DEFS)
    write("bolt_3", 100, 230, '<ellipse cx="50" cy="150" rx="50" ry="80" fill="url(#boltglow)"/>'
          f'<path d="{BOLT}" fill="url(#bolt)" stroke="#fff" stroke-width="4" stroke-linejoin="round"/>'
          '<path d="M40,154 L10,190 L30,182" fill="none" stroke="#fff2a0" stroke-width="4" '
          'stroke-linecap="round" stroke-linejoin="round"/>', BOLT_DEFS)


# ---------------------------------------------------------------- clouds
def cloud_shape(w, h):
    """A cumulus outline filling w x h: flat base, three puffs on top."""
    b = h * 0.92
    return (f"M{f(w * 0.12)},{f(b)} "
            f"C{f(w * 0.01)},{f(b)} {f(w * 0.0)},{f(h * 0.58)} {f(w * 0.16)},{f(h * 0.56)} "
            f"C{f(w * 0.14)},{f(h * 0.30)} {f(w * 0.36)},{f(h * 0.22)} {f(w * 0.44)},{f(h * 0.36)} "
            f"C{f(w * 0.50)},{f(h * 0.04)} {f(w * 0.80)},{f(h * 0.02)} {f(w * 0.80)},{f(h * 0.36)} "
            f"C{f(w * 0.98)},{f(h * 0.34)} {f(w * 1.0)},{f(b)} {f(w * 0.86)},{f(b)} Z")


def cloud(name, w, h, top, bottom, shade, pad):
    # Clear space above the cloud lowers it in the icon, so that the sun or
    # moon above it and the start of the rain stay in sight.
    defs = (f'<linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
    d = cloud_shape(w, h)
    body = (f'<g transform="translate(0,{pad})"><path d="{d}" fill="{shade}" opacity="0.35" '
            f'transform="translate(0,{f(h * 0.04)})"/><path d="{d}" fill="url(#c)"/></g>')
    write(name, w, h + pad, body, defs)


def clouds():
    cloud("cloud-middle", 200, 100, "#ffffff", "#d5dde8", "#6d7a8c", 70)
    cloud("cloud_1a", 260, 120, "#f4f7fb", "#b9c5d4", "#59667a", 60)
    cloud("cloud-rain-1", 260, 120, "#9aa6b6", "#56606f", "#1e242d", 60)


# ---------------------------------------------------------------- particles
def particles():
    for name, w, h in (("raindrop100", 6, 26), ("raindrop50", 5, 20), ("raindrop25", 4, 16)):
        defs = ('<linearGradient id="d" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
                'stop-opacity="0"/><stop offset="1" stop-color="#ffffff"/></linearGradient>')
        r = w / 2
        body = (f'<path d="M{f(r)},0 C{f(r + 0.4)},{f(h * 0.5)} {f(w)},{f(h - r * 1.6)} {f(w)},{f(h - r)} '
                f'A{f(r)},{f(r)} 0 0 1 0,{f(h - r)} C0,{f(h - r * 1.6)} {f(r - 0.4)},{f(h * 0.5)} {f(r)},0 Z" '
                'fill="url(#d)"/>')
        write(name, w, h, body, defs)
    arms = []
    for k in range(6):
        a = k * 60
        arms.append(f'<g transform="rotate({a} 16 16)"><path d="M16,16 V3 M16,8 L12,5 M16,8 L20,5 '
                    'M16,12 L13,10 M16,12 L19,10" stroke="#ffffff" stroke-width="2" stroke-linecap="round" '
                    'fill="none"/></g>')
    write("snowflake25", 32, 32, '<circle cx="16" cy="16" r="3" fill="#fff"/>' + "".join(arms))


# ---------------------------------------------------------------- big still icons
STILL_DEFS = SUN_DEFS + """
<linearGradient id="cl" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>
  <stop offset="1" stop-color="#c6d0dd"/></linearGradient>
<linearGradient id="warn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffd54a"/>
  <stop offset="1" stop-color="#f59b0b"/></linearGradient>
<linearGradient id="ice" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e6f6ff"/>
  <stop offset="1" stop-color="#7cc4ef"/></linearGradient>
"""


def small_sun(cx, cy, s):
    return f'<g transform="translate({cx - 180 * s},{cy - 180 * s}) scale({s})">{sun_frame(0, 0, 44)}</g>'


def still_cloud(x, y, w, h, fill="url(#cl)"):
    return f'<path transform="translate({x},{y})" d="{cloud_shape(w, h)}" fill="{fill}"/>'


def bands(y0, n, color, x0=60, w=200, step=22, opacity=0.9):
    out = []
    for i in range(n):
        dx = 18 if i % 2 else 0
        out.append(f'<line x1="{x0 + dx}" y1="{y0 + i * step}" x2="{x0 + w - 18 + dx}" y2="{y0 + i * step}" '
                   f'stroke="{color}" stroke-width="9" stroke-linecap="round" opacity="{opacity}"/>')
    return "".join(out)


def triangle(mark, fill="url(#warn)"):
    return ('<path d="M160,34 L262,206 H58 Z" fill="%s" stroke="#b86b00" stroke-width="6" stroke-linejoin="round"/>'
            % fill + mark)


EXCL = ('<rect x="151" y="90" width="18" height="70" rx="9" fill="#3a2a05"/>'
        '<circle cx="160" cy="182" r="11" fill="#3a2a05"/>')
FLAKE = "".join(f'<g transform="rotate({k * 60} 160 145)"><path d="M160,145 V100 M160,115 L148,106 '
                'M160,115 L172,106" stroke="#1d5f8a" stroke-width="7" stroke-linecap="round"/></g>' for k in range(6))


def stills():
    moon_small = ('<circle cx="118" cy="86" r="48" fill="#f3f1e6"/>'
                  '<circle cx="140" cy="72" r="44" fill="#11192b" opacity="0.0"/>')
    table = {
        "fog": still_cloud(60, 20, 200, 120) + bands(150, 4, "#c8d2de", step=22),
        "haze": small_sun(160, 96, 0.5) + bands(130, 4, "#e8d9b4", opacity=0.8),
        "haze_moon": moon_small + bands(130, 4, "#c8cfda", opacity=0.8),
        "dust": bands(70, 5, "#d6b47a", opacity=0.85) + "".join(
            f'<circle cx="{60 + (i * 37) % 200}" cy="{70 + (i * 53) % 110}" r="{3 + i % 3}" fill="#b88f4e"/>'
            for i in range(16)),
        "smoke": "".join(f'<circle cx="{110 + i * 22}" cy="{190 - i * 30}" r="{26 + i * 8}" fill="#8b939e" '
                         f'opacity="{0.85 - i * 0.15:.2f}"/>' for i in range(5)),
        "windy": "".join(f'<path d="M40,{y} H{200 - i * 20} a26,26 0 1 0 -26,-26" fill="none" stroke="#dde6f0" '
                         'stroke-width="12" stroke-linecap="round"/>' for i, y in enumerate((90, 130, 170))),
        "frigid": ('<rect x="140" y="24" width="40" height="150" rx="20" fill="#eef4fa" stroke="#9fb3c8" '
                   'stroke-width="5"/><circle cx="160" cy="186" r="36" fill="url(#ice)" stroke="#5a9cc8" '
                   'stroke-width="5"/><rect x="152" y="90" width="16" height="100" fill="#5a9cc8"/>'),
        "na": ('<text x="160" y="150" font-family="DejaVu Sans" font-weight="bold" font-size="84" fill="#d5dde8" '
               'text-anchor="middle">N/A</text>'),
        "alert": triangle(EXCL),
        "alerticon": triangle(EXCL, "#ff6a3d"),
        "uvalert": small_sun(92, 84, 0.42) + '<g transform="translate(70,60) scale(0.6)">' + triangle(
            '<text x="160" y="170" font-family="DejaVu Sans" font-weight="bold" font-size="64" fill="#3a2a05" '
            'text-anchor="middle">UV</text>') + "</g>",
        "umbrella": ('<path d="M50,130 A110,100 0 0 1 270,130 Q242,112 215,130 Q188,112 160,130 Q132,112 105,130 '
                     'Q78,112 50,130 Z" fill="#3d8bfd" stroke="#1f5fc4" stroke-width="5"/>'
                     '<path d="M160,130 V200 a18,18 0 0 1 -36,0" fill="none" stroke="#5b6673" stroke-width="9" '
                     'stroke-linecap="round"/>'),
        "uvsun": small_sun(160, 110, 0.62) + ('<text x="160" y="134" font-family="DejaVu Sans" font-weight="bold" '
                                              'font-size="60" fill="#9a4a00" text-anchor="middle">UV</text>'),
        "icealert": triangle("", "url(#ice)").replace("#b86b00", "#1d5f8a") + FLAKE,
        "maps": ('<path d="M40,60 L110,36 L210,64 L280,40 V190 L210,214 L110,186 L40,210 Z" fill="#e4efd9" '
                 'stroke="#6f8a62" stroke-width="6" stroke-linejoin="round"/><path d="M110,36 V186 M210,64 V214" '
                 'stroke="#6f8a62" stroke-width="6"/><circle cx="160" cy="110" r="16" fill="#e2533b"/>'),
    }
    for stem, body in table.items():
        write(stem, 320, 240, body, STILL_DEFS)


def main():
    os.makedirs(OUT, exist_ok=True)
    suns()
    moons()
    moon_phases()
    bolts()
    clouds()
    particles()
    stills()


if __name__ == "__main__":
    main()
