"""Small helpers to write SVG documents as strings, plus the shapes every picture shares.

Everything here is pure string building: no randomness, no clock, so the same
inputs always give byte-identical SVG (and therefore identical PNGs).
"""

import math

SANS = "Liberation Sans"
SERIF = "Liberation Serif"
CJK = "WenQuanYi Micro Hei"

RED = "#cc1f2d"
BLACK = "#1c1d26"


def fmt(v):
    """A number with at most two decimals and no trailing zeros (stable text)."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def doc(w, h, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{fmt(w)}" height="{fmt(h)}" viewBox="0 0 {fmt(w)} {fmt(h)}">'
        f"<defs>{defs}</defs>{body}</svg>\n"
    )


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def text(x, y, s, size, fill="#000", weight="normal", anchor="middle", family=SANS, extra=""):
    return (
        f'<text x="{fmt(x)}" y="{fmt(y)}" font-family="{family}" font-size="{fmt(size)}" '
        f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}" {extra}>{esc(s)}</text>'
    )


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    st = "".join(
        f'<stop offset="{fmt(o)}" stop-color="{c}"' + (f' stop-opacity="{fmt(a)}"' if a != 1 else "") + "/>"
        for o, c, a in (s if len(s) == 3 else (s[0], s[1], 1) for s in stops)
    )
    return f'<linearGradient id="{id_}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{st}</linearGradient>'


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    st = "".join(
        f'<stop offset="{fmt(o)}" stop-color="{c}"' + (f' stop-opacity="{fmt(a)}"' if a != 1 else "") + "/>"
        for o, c, a in (s if len(s) == 3 else (s[0], s[1], 1) for s in stops)
    )
    f = ""
    if fx is not None:
        f = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
    return f'<radialGradient id="{id_}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{f}>{st}</radialGradient>'


def blur_filter(id_, std, extend=0.5):
    e = fmt(-extend)
    s = fmt(1 + 2 * extend)
    return (
        f'<filter id="{id_}" x="{e}" y="{e}" width="{s}" height="{s}">'
        f'<feGaussianBlur stdDeviation="{fmt(std)}"/></filter>'
    )


def drop_shadow_filter(id_, dy=2, std=2, opacity=0.35):
    return (
        f'<filter id="{id_}" x="-0.3" y="-0.3" width="1.6" height="1.6">'
        f'<feGaussianBlur in="SourceAlpha" stdDeviation="{fmt(std)}"/>'
        f'<feOffset dy="{fmt(dy)}" result="b"/>'
        f'<feComponentTransfer><feFuncA type="linear" slope="{fmt(opacity)}"/></feComponentTransfer>'
        f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    )


# --- suit symbols, drawn in a 100 x 100 box --------------------------------

HEART = (
    "M50 92 C47 86 36 76 24 64 C10 50 2 41 2 27 C2 12 13 3 27 3 C37 3 45 9 50 19 "
    "C55 9 63 3 73 3 C87 3 98 12 98 27 C98 41 90 50 76 64 C64 76 53 86 50 92 Z"
)
DIAMOND = "M50 2 C60 20 73 36 90 50 C73 64 60 80 50 98 C40 80 27 64 10 50 C27 36 40 20 50 2 Z"
SPADE = (
    "M50 2 C58 16 72 27 84 38 C96 49 100 57 100 66 C100 80 89 88 77 88 C67 88 59 83 54 75 "
    "C55 86 60 93 68 98 L32 98 C40 93 45 86 46 75 C41 83 33 88 23 88 C11 88 0 80 0 66 "
    "C0 57 4 49 16 38 C28 27 42 16 50 2 Z"
)
CLUB = (
    "M50 3 C63 3 72 13 72 25 C72 32 69 38 64 42 C68 40 72 39 76 39 C89 39 98 49 98 61 "
    "C98 74 88 83 76 83 C67 83 59 78 55 70 C56 82 60 91 68 98 L32 98 C40 91 44 82 45 70 "
    "C41 78 33 83 24 83 C12 83 2 74 2 61 C2 49 11 39 24 39 C28 39 32 40 36 42 "
    "C31 38 28 32 28 25 C28 13 37 3 50 3 Z"
)

# suit index of the card model: 0 hearts, 1 diamonds, 2 spades, 3 clubs
SUIT_PATHS = [HEART, DIAMOND, SPADE, CLUB]
SUIT_IS_RED = [True, True, False, False]


def suit_color(suit):
    return RED if SUIT_IS_RED[suit] else BLACK


def suit_shape(suit, cx, cy, size, fill=None, rotate=0, extra=""):
    """The suit symbol centred at (cx, cy), `size` points tall and wide."""
    fill = fill or suit_color(suit)
    s = size / 100.0
    rot = f" rotate({fmt(rotate)} 50 50)" if rotate else ""
    return (
        f'<path d="{SUIT_PATHS[suit]}" fill="{fill}" {extra} '
        f'transform="translate({fmt(cx - size / 2)} {fmt(cy - size / 2)}) scale({fmt(s)}){rot}"/>'
    )


def rounded_rect(x, y, w, h, r, fill="none", stroke="none", sw=1, extra=""):
    return (
        f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" ry="{fmt(r)}" '
        f'fill="{fill}" stroke="{stroke}" stroke-width="{fmt(sw)}" {extra}/>'
    )


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append(f"{fmt(cx + r * math.cos(a))},{fmt(cy + r * math.sin(a))}")
    return " ".join(pts)


def star(cx, cy, r_out, r_in=None, fill="#fff", n=5, extra=""):
    r_in = r_in if r_in is not None else r_out * 0.45
    return f'<polygon points="{star_points(cx, cy, r_out, r_in, n)}" fill="{fill}" {extra}/>'
