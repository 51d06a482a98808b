"""Icons drawn in a 100 x 100 box, one colour (plus an optional second one)."""

import math

from .svg import SERIF, fmt, star


def _arc_arrow(cx, cy, r, a0, sweep, color, sw):
    """A circular arc from angle a0 (degrees, clockwise from +x) over `sweep` degrees, with a head."""
    a1 = a0 + sweep
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    large = 1 if abs(sweep) > 180 else 0
    flag = 1 if sweep > 0 else 0
    out = (f'<path d="M{fmt(p0[0])} {fmt(p0[1])} A{fmt(r)} {fmt(r)} 0 {large} {flag} {fmt(p1[0])} {fmt(p1[1])}" '
           f'fill="none" stroke="{color}" stroke-width="{fmt(sw)}" stroke-linecap="round"/>')
    t = math.radians(a1)
    d = 1 if sweep > 0 else -1
    tx, ty = -math.sin(t) * d, math.cos(t) * d  # direction of travel
    nx, ny = math.cos(t), math.sin(t)
    hl, hw = sw * 1.5, sw * 1.25
    tip = (p1[0] + tx * hl, p1[1] + ty * hl)
    b1 = (p1[0] + nx * hw - tx * 2, p1[1] + ny * hw - ty * 2)
    b2 = (p1[0] - nx * hw - tx * 2, p1[1] - ny * hw - ty * 2)
    out += (f'<path d="M{fmt(tip[0])} {fmt(tip[1])} L{fmt(b1[0])} {fmt(b1[1])} L{fmt(b2[0])} {fmt(b2[1])} Z" '
            f'fill="{color}" stroke="{color}" stroke-width="2" stroke-linejoin="round"/>')
    return out


def gear(c):
    pts = []
    n = 8
    for i in range(n):
        a = i * 360 / n
        for da, r in ((-15, 29), (-9, 41), (9, 41), (15, 29)):
            t = math.radians(a + da)
            pts.append(f"{fmt(50 + r * math.cos(t))} {fmt(50 + r * math.sin(t))}")
    d = "M" + " L".join(pts) + " Z M63 50 A13 13 0 1 0 37 50 A13 13 0 1 0 63 50 Z"
    return f'<path d="{d}" fill="{c}" fill-rule="evenodd" stroke="{c}" stroke-width="2" stroke-linejoin="round"/>'


def replay(c):
    return _arc_arrow(50, 52, 27, -30, 285, c, 11)


def undo(c):
    return (f'<path d="M38 38 H58 A20 20 0 0 1 58 78 H36" fill="none" stroke="{c}" stroke-width="11" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M16 38 L40 20 L40 56 Z" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>')


def trophy(c, c2=None):
    c2 = c2 or c
    return (f'<path d="M29 18 H71 V38 C71 55 61 63 50 63 C39 63 29 55 29 38 Z" fill="{c}"/>'
            f'<path d="M30 25 H19 C17 42 25 49 33 50 M70 25 H81 C83 42 75 49 67 50" fill="none" stroke="{c}" '
            f'stroke-width="6" stroke-linecap="round"/>'
            f'<rect x="45" y="62" width="10" height="14" fill="{c}"/>'
            f'<rect x="32" y="75" width="36" height="10" rx="3" fill="{c}"/>'
            + star(50, 37, 11, fill=c2, extra='opacity="0.9"'))


def bulb(c):
    rays = ""
    for a in (-150, -120, -90, -60, -30):
        t = math.radians(a)
        x0, y0 = 50 + 30 * math.cos(t), 40 + 30 * math.sin(t)
        x1, y1 = 50 + 40 * math.cos(t), 40 + 40 * math.sin(t)
        rays += (f'<line x1="{fmt(x0)}" y1="{fmt(y0)}" x2="{fmt(x1)}" y2="{fmt(y1)}" stroke="{c}" stroke-width="5" '
                 f'stroke-linecap="round"/>')
    return (rays + f'<path d="M50 20 C63 20 72 29 72 41 C72 50 66 55 62 60 C60 63 60 65 60 67 H40 C40 65 40 63 38 60 '
            f'C34 55 28 50 28 41 C28 29 37 20 50 20 Z" fill="{c}"/>'
            f'<rect x="39" y="70" width="22" height="6" rx="2" fill="{c}"/>'
            f'<rect x="41" y="79" width="18" height="6" rx="2" fill="{c}"/>'
            f'<path d="M46 88 H54" stroke="{c}" stroke-width="4" stroke-linecap="round"/>')


def speaker(c, on=True):
    out = f'<path d="M18 39 H33 L53 22 V78 L33 61 H18 Z" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
    if on:
        out += (f'<path d="M63 37 A17 17 0 0 1 63 63 M71 27 A30 30 0 0 1 71 73" fill="none" stroke="{c}" '
                f'stroke-width="7" stroke-linecap="round"/>')
    else:
        out += (f'<path d="M63 38 L85 62 M85 38 L63 62" stroke="#d23b3b" stroke-width="8" stroke-linecap="round"/>')
    return out


def mini_card(x, y, w, h, rot, c, fill="#ffffff", pip=None):
    cx, cy = x + w / 2, y + h / 2
    out = (f'<g transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy + h * 0.4)})">'
           f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="4" fill="{fill}" '
           f'stroke="{c}" stroke-width="4"/>')
    if pip:
        out += pip
    return out + "</g>"


def cards_three(c):
    out = ""
    for rot in (-20, 0, 20):
        out += mini_card(31, 12, 38, 56, rot, c)
    out += (f'<text x="50" y="52" font-family="{SERIF}" font-weight="bold" font-size="30" text-anchor="middle" '
            f'fill="{c}">3</text>')
    return out


def card_one(c):
    return (mini_card(30, 10, 40, 60, 0, c)
            + f'<text x="50" y="51" font-family="{SERIF}" font-weight="bold" font-size="32" text-anchor="middle" '
              f'fill="{c}">1</text>')


def table_side(c, accent, right=True):
    """A tiny table: the top row with the stock (a filled back) on the chosen side, an arrow at it."""
    out = ""
    xs = [6, 30, 54, 78]
    stock_x = xs[-1] if right else xs[0]
    for x in xs:
        if x == stock_x:
            out += (f'<rect x="{x}" y="22" width="17" height="25" rx="3" fill="{accent}" stroke="{c}" '
                    f'stroke-width="3"/>')
        else:
            out += f'<rect x="{x}" y="22" width="17" height="25" rx="3" fill="none" stroke="{c}" stroke-width="2.5"/>'
    for i, x in enumerate(xs):
        for k in range(1 + i % 3):
            out += (f'<rect x="{x}" y="{54 + k * 8}" width="17" height="22" rx="3" fill="#ffffff" stroke="{c}" '
                    f'stroke-width="2"/>')
    ax = stock_x + 8.5
    out += f'<path d="M{ax} 17 L{ax - 9} 4 H{ax + 9} Z" fill="{accent}"/>'
    return out


def question(c):
    return (f'<circle cx="50" cy="50" r="38" fill="none" stroke="{c}" stroke-width="8"/>'
            f'<text x="50" y="69" font-family="{SERIF}" font-weight="bold" font-size="56" text-anchor="middle" '
            f'fill="{c}">?</text>')


def palette(c):
    return (f'<path d="M50 14 C74 14 90 30 90 48 C90 62 80 66 70 64 C62 62 58 68 62 75 C66 84 60 88 50 88 '
            f'C28 88 12 70 12 50 C12 29 28 14 50 14 Z" fill="{c}"/>'
            f'<circle cx="32" cy="44" r="7" fill="#ff5a5a"/><circle cx="44" cy="28" r="7" fill="#ffd34a"/>'
            f'<circle cx="64" cy="30" r="7" fill="#4ac36a"/><circle cx="36" cy="66" r="7" fill="#4a90ff"/>')


def share(c):
    return (f'<path d="M30 50 L68 28 M30 50 L68 72" stroke="{c}" stroke-width="7"/>'
            f'<circle cx="28" cy="50" r="13" fill="{c}"/><circle cx="70" cy="27" r="13" fill="{c}"/>'
            f'<circle cx="70" cy="73" r="13" fill="{c}"/>')


def star_icon(c):
    return star(50, 53, 42, 18, fill=c, extra=f'stroke="{c}" stroke-width="4" stroke-linejoin="round"')


def podium(c):
    return (f'<rect x="12" y="56" width="26" height="30" rx="2" fill="{c}" opacity="0.8"/>'
            f'<rect x="37" y="38" width="26" height="48" rx="2" fill="{c}"/>'
            f'<rect x="62" y="64" width="26" height="22" rx="2" fill="{c}" opacity="0.7"/>'
            + star(50, 22, 12, fill=c))


def plus_cards(c):
    return (mini_card(26, 22, 30, 44, -12, c) + mini_card(44, 22, 30, 44, 10, c)
            + f'<path d="M59 44 V60 M51 52 H67" stroke="{c}" stroke-width="5" stroke-linecap="round"/>')


def check(c="#ffffff"):
    return (f'<path d="M26 52 L43 69 L75 33" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def place(icon_markup, cx, cy, size):
    """Put a 100-box icon centred at (cx, cy) with the given size."""
    s = size / 100
    return f'<g transform="translate({fmt(cx - size / 2)} {fmt(cy - size / 2)}) scale({fmt(s)})">{icon_markup}</g>'
