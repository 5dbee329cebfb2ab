#!/usr/bin/env python3
"""Writes the artwork of the tab bar, the settings screens' backgrounds, the location list's menu and
the store's progress and share-label images as SVG files into assets/images/.
Run it again after changing a drawing here; the files are committed."""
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


# ---- Progress frames and the share label -------------------------------------------------------

def progress_frames():
    # Twelve spokes; the bright one steps a little further round in every frame.
    c, r0, r1 = 12, 5, 10
    for frame in range(10):
        lead = frame * 36
        spokes = []
        for k in range(12):
            deg = k * 30
            behind = (lead - deg) % 360
            opacity = max(0.18, 1.0 - behind / 300.0)
            a = math.radians(deg)
            x0, y0 = c + r0 * math.sin(a), c - r0 * math.cos(a)
            x1, y1 = c + r1 * math.sin(a), c - r1 * math.cos(a)
            spokes.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" stroke="#ffffff" '
                          f'stroke-opacity="{opacity:.2f}" stroke-width="2.2" stroke-linecap="round"/>')
        write(f"pbar{frame + 1:04d}", 24, 24, "\n".join(spokes))


def share_label():
    body = ('<rect x="0" y="0" width="104" height="22" rx="0" fill="#0d2236" fill-opacity="0.78"/>'
            '<circle cx="11" cy="11" r="6.5" fill="none" stroke="#8fd0ff" stroke-width="1.6"/>'
            '<path d="M11 11 L11 6.5 M11 11 L14.5 12.5" stroke="#8fd0ff" stroke-width="1.4" '
            'stroke-linecap="round"/>'
            '<text x="21" y="15.5" font-family="DejaVu Sans" font-size="11" fill="#ffffff">ZephyrixClock</text>')
    write("label", 104, 22, body)


# ---- Tab bar ------------------------------------------------------------------------------------

def tab_bar():
    write("tab-bar-background", 320, 50,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4a5562"/>'
          '<stop offset="0.5" stop-color="#262d35"/><stop offset="1" stop-color="#111418"/></linearGradient></defs>'
          '<rect width="320" height="50" fill="url(#g)"/><rect width="320" height="1" fill="#7d8a99"/>')
    write("tab-background", 160, 48,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5f6d7c"/>'
          '<stop offset="0.5" stop-color="#38424d"/><stop offset="1" stop-color="#38424d"/></linearGradient></defs>'
          '<rect width="160" height="48" fill="url(#g)"/>')
    write("tab-right-border", 2, 48,
          '<rect width="1" height="48" fill="#202830"/><rect x="1" width="1" height="48" fill="#8795a4"/>')
    write("tab-arrow", 18, 10, '<path d="M0 10 L9 0.5 L18 10 Z" fill="#181818" stroke="#8795a4" stroke-width="0.8"/>')


def tab_icons():
    graph = ('<path d="M3 22 C8 8 12 8 15 15 S22 24 27 8" fill="none" stroke="{c}" stroke-width="2.4" '
             'stroke-linecap="round"/><path d="M3 26 H27" stroke="{c}" stroke-width="1.2" stroke-opacity="0.6"/>')
    round_ = ('<circle cx="15" cy="15" r="11" fill="none" stroke="{c}" stroke-width="2.2"/>'
              '<path d="M15 15 L15 6.5 M15 15 L21 18" stroke="{c}" stroke-width="2" stroke-linecap="round"/>')
    table = ('<rect x="4" y="5" width="22" height="20" rx="2" fill="none" stroke="{c}" stroke-width="2"/>'
             '<path d="M4 11.5 H26 M4 18 H26 M12 5 V25" stroke="{c}" stroke-width="1.5"/>')
    for name, body in (("tidegraphbtn", graph), ("tideroundbtn", round_), ("tidetablebtn", table)):
        write(name, 30, 30, body.format(c="#9aa6b3"))
        write(name + "-selected", 30, 30, body.format(c="#8fd0ff"))


# ---- Settings screen backgrounds ----------------------------------------------------------------

SCREENS = {"": (320, 480), "_667": (375, 667), "_736": (414, 736), "_812": (375, 812), "_768": (768, 1024)}


def backdrop(name, w, h, top, bottom, extra=""):
    write(name, w, h,
          f'<defs><linearGradient id="g" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="{top}"/>'
          f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs>'
          f'<rect width="{w}" height="{h}" fill="url(#g)"/>{extra}')


def clouds(w, h):
    puffs = []
    for i, (fx, fy, r) in enumerate(((0.15, 0.12, 0.22), (0.7, 0.2, 0.3), (0.35, 0.55, 0.26), (0.85, 0.75, 0.24),
                                     (0.1, 0.88, 0.2))):
        cx, cy, rr = fx * w, fy * h, r * w
        puffs.append(f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rr:.1f}" ry="{rr * 0.45:.1f}" fill="#ffffff" '
                     f'fill-opacity="{0.10 + 0.03 * (i % 2):.2f}"/>')
    return "".join(puffs)


def stars(w, h):
    dots = []
    for i in range(24):
        x = (i * 97 % 100) / 100 * w
        y = (i * 53 % 100) / 100 * h * 0.6
        dots.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{0.8 + (i % 3) * 0.4:.1f}" fill="#ffffff" '
                    f'fill-opacity="{0.35 + 0.1 * (i % 4):.2f}"/>')
    return "".join(dots)


def hills(w, h, colour):
    return (f'<path d="M0 {h * 0.8:.1f} Q{w * 0.3:.1f} {h * 0.68:.1f} {w * 0.55:.1f} {h * 0.78:.1f} '
            f'T{w:.1f} {h * 0.74:.1f} V{h:.1f} H0 Z" fill="{colour}"/>')


def bubbles(w, h):
    rings = []
    for i, (fx, fy, r) in enumerate(((0.2, 0.2, 0.12), (0.75, 0.3, 0.18), (0.4, 0.65, 0.1), (0.8, 0.8, 0.14))):
        rings.append(f'<circle cx="{fx * w:.1f}" cy="{fy * h:.1f}" r="{r * w:.1f}" fill="#ffffff" '
                     f'fill-opacity="0.35" stroke="#ffffff" stroke-opacity="0.7"/>')
    return "".join(rings)


def settings_backgrounds():
    for suffix, (w, h) in SCREENS.items():
        backdrop("Podl9" + suffix, w, h, "#24313f", "#0b1016")
        if suffix == "_812":
            continue
        backdrop("podl_cloud5" + suffix, w, h, "#4f7fae", "#1b3550", clouds(w, h))
        backdrop("podl_grey5" + suffix, w, h, "#5b6168", "#26292d")
        # The other colour themes' backgrounds (also the theme screen's carousel pictures).
        backdrop("podl_ch5" + suffix, w, h, "#1d3a5c", "#070d16", stars(w, h))
        backdrop("podl_doled5" + suffix, w, h, "#3a2a55", "#120b1e", hills(w, h, "#241736"))
        backdrop("podl_bubble5" + suffix, w, h, "#e8f4ff", "#9cc9ef", bubbles(w, h))
        backdrop("podl_clear5" + suffix, w, h, "#2f80c8", "#86c3f0")
        backdrop("podl_white5" + suffix, w, h, "#ffffff", "#dfe5ec")


def badge_icon(name, number):
    # The application's icon with the home-screen badge showing `number`.
    width = max(22, 9 + 7 * len(number))
    w = 60 + width // 2
    write(name, w, 64,
          '<defs><linearGradient id="i" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3b6fa8"/>'
          '<stop offset="1" stop-color="#0f2a48"/></linearGradient></defs>'
          '<rect x="4" y="12" width="48" height="48" rx="11" fill="url(#i)"/>'
          '<circle cx="28" cy="36" r="14" fill="none" stroke="#ffffff" stroke-width="2"/>'
          '<path d="M28 36 L28 26 M28 36 L35 40" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>'
          f'<rect x="{w - width - 1}" y="1" width="{width}" height="22" rx="11" fill="#ff3b30"/>'
          f'<text x="{w - 1 - width / 2:.1f}" y="17" font-family="DejaVu Sans" font-size="13" fill="#ffffff" '
          f'text-anchor="middle">{number}</text>')


def badge_icons():
    badge_icon("push_icon7", "7")
    badge_icon("push_icon7_ios7", "7")
    badge_icon("push_icon700", "7000000")
    badge_icon("push_icon7_0zpt", "7,000,000")
    badge_icon("push_icon7_0thk", "7.000.000")


# ---- The location list's menu picture -----------------------------------------------------------

def main_menu():
    """Options on the left half, About on the right; each pressed picture lights its half."""
    options = ('<g transform="translate(60 10)"><g fill="none" stroke="#ffffff" stroke-width="2" '
               'stroke-linecap="round"><path d="M5 8h20M5 15h20M5 22h20"/></g><g fill="#ffffff">'
               '<circle cx="11" cy="8" r="3"/><circle cx="19" cy="15" r="3"/><circle cx="9" cy="22" r="3"/></g></g>')
    about = ('<g transform="translate(210 10)"><circle cx="15" cy="15" r="12" fill="none" stroke="#ffffff" '
             'stroke-width="2"/><circle cx="15" cy="9" r="1.8" fill="#ffffff"/><path d="M15 13.5v9" '
             'stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/></g>')
    for name, pressed in (("mainmenu_ios7", 0), ("mainmenu1_ios7", 1), ("mainmenu2_ios7", 2)):
        left = "0.2" if pressed == 1 else "0.05"
        right = "0.2" if pressed == 2 else "0.05"
        write(name, 300, 50,
              '<rect x="0.5" y="0.5" width="299" height="49" rx="8" fill="#000000" fill-opacity="0.35" '
              'stroke="#ffffff" stroke-opacity="0.7"/>'
              '<path d="M8.5 1h141.5v48H8.5a7.5 7.5 0 0 1-7.5-7.5v-33A7.5 7.5 0 0 1 8.5 1z" fill="#ffffff" '
              f'fill-opacity="{left}"/>'
              '<path d="M150 1h141.5a7.5 7.5 0 0 1 7.5 7.5v33a7.5 7.5 0 0 1-7.5 7.5H150z" fill="#ffffff" '
              f'fill-opacity="{right}"/>'
              '<path d="M150 8v34" stroke="#ffffff" stroke-opacity="0.7"/>' + options + about)


def main():
    os.makedirs(OUT, exist_ok=True)
    main_menu()
    progress_frames()
    share_label()
    tab_bar()
    tab_icons()
    settings_backgrounds()
    badge_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main())
