#!/usr/bin/env python3
"""Draws the application's icon (the desktop's launcher and the window) in the usual sizes.

    python3 assets/app_icon.py --out build/icons [--stamp FILE]

Writes <out>/hicolor/scalable/apps/klondike.svg and <out>/hicolor/NxN/apps/klondike.png
for every size in SIZES: the freedesktop icon theme's own layout, so installing is a copy.
Two fanned cards, an ace of spades over an ace of hearts, on a rounded square of green felt.
The smallest sizes are drawn on their own pixel grid: two upright cards with a dark edge and one
large pip each, as fine detail scaled down would only blur.
"""

import argparse
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(HERE))

from gen.svg import SERIF, doc, fmt, linear, rounded_rect, suit_color, suit_shape, text  # noqa: E402

NAME = "klondike"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
SMALL_SIZES = [16, 24]  # drawn from small_icon_svg
HEARTS, SPADES = 0, 2


def card(suit, angle):
    """One card, 44 x 62, turned about the bottom middle of the icon."""
    body = rounded_rect(28, 20, 44, 62, 5, fill="#fdfdf8", stroke="#30363a", sw=1.5)
    body += text(35, 35, "A", 13, fill=suit_color(suit), weight="bold", anchor="middle", family=SERIF)
    body += suit_shape(suit, 35, 42, 8)
    body += suit_shape(suit, 50, 55, 24)
    return f'<g transform="rotate({fmt(angle)} 50 92)">{body}</g>'


def icon_svg():
    defs = linear("felt", [(0, "#35a860"), (1, "#0f4a26")])
    body = rounded_rect(4, 4, 92, 92, 18, fill="url(#felt)")
    body += card(HEARTS, -14) + card(SPADES, 12)
    return doc(100, 100, body, defs)


def small_icon_svg(size):
    """The icon on a grid of `size` pixels: every edge on a pixel's border."""
    u = size / 16  # one unit of the 16-pixel design
    body = rounded_rect(0, 0, size, size, 3 * u, fill="#1f7a40")

    def upright_card(x, y, suit):
        # A 1-unit dark edge: a filled rectangle under the face, so both stay on the grid; the pip smooth.
        edge = f'<rect x="{fmt(x * u)}" y="{fmt(y * u)}" width="{fmt(8 * u)}" height="{fmt(11 * u)}"/>'
        face = (f'<rect x="{fmt((x + 1) * u)}" y="{fmt((y + 1) * u)}" width="{fmt(6 * u)}" '
                f'height="{fmt(9 * u)}" fill="#fdfdf8"/>')
        return (f'<g shape-rendering="crispEdges" fill="#1b1f22">{edge}{face}</g>' +
                suit_shape(suit, (x + 4) * u, (y + 5.5) * u, 5.5 * u))

    body += upright_card(1, 1, HEARTS) + upright_card(7, 4, SPADES)
    return doc(size, size, body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--stamp", type=Path)
    args = parser.parse_args()

    scalable = args.out / "hicolor" / "scalable" / "apps" / f"{NAME}.svg"
    scalable.parent.mkdir(parents=True, exist_ok=True)
    scalable.write_text(icon_svg(), encoding="utf-8")
    for size in SIZES:
        png = args.out / "hicolor" / f"{size}x{size}" / "apps" / f"{NAME}.png"
        png.parent.mkdir(parents=True, exist_ok=True)
        source = scalable
        if size in SMALL_SIZES:
            source = png.with_suffix(".svg")
            source.write_text(small_icon_svg(size), encoding="utf-8")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(source)],
                       check=True)
        if source != scalable:
            source.unlink()
    if args.stamp:
        args.stamp.parent.mkdir(parents=True, exist_ok=True)
        args.stamp.write_text("\n".join(str(s) for s in SIZES) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
