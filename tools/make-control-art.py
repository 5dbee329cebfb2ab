#!/usr/bin/env python3
"""Writes the artwork of the shared list and picker controls as SVG files into
assets/images/: the play button of the alert-sound picker. Run it again after
changing a drawing here; the files are committed."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")


def write(name, width, height, body):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(svg)


def sound_play_button():
    # A dark pill with a white rim, a play triangle and three sound waves: it
    # reads on the list's dark rows and on the light grey of the chosen row.
    w, h = 65, 25
    body = [f'<rect x="0.75" y="0.75" width="{w - 1.5}" height="{h - 1.5}" rx="{(h - 1.5) / 2}" '
            'fill="#2c3a4a" fill-opacity="0.92" stroke="#ffffff" stroke-opacity="0.85" stroke-width="1.5"/>',
            '<polygon points="20,7 20,18 29,12.5" fill="#ffffff"/>']
    # Three short arcs about a point just right of the triangle, opening to the right.
    cx, cy = 31.0, 12.5
    for i, r in enumerate((4.0, 7.5, 11.0)):
        dy = r * 0.6
        dx = (r * r - dy * dy) ** 0.5
        body.append(f'<path d="M{cx + dx:.2f},{cy - dy:.2f} A{r},{r} 0 0 1 {cx + dx:.2f},{cy + dy:.2f}" '
                    f'fill="none" stroke="#ffffff" stroke-opacity="{0.95 - i * 0.25:.2f}" stroke-width="1.6" '
                    'stroke-linecap="round"/>')
    write("sndplaybtn", w, h, "\n".join(body))


if __name__ == "__main__":
    sound_play_button()
