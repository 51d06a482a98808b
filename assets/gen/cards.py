"""Card faces, card backs and pile-slot outlines, for both size variants.

A variant is the picture-size suffix the game appends: "_iph5" for the 640-wide
layouts (cards 80 x 112) and "_ipad" for 768 x 1024 (cards 96 x 134). The
tableau shows only the top 40 (tablet 37) points of a face-up card and the
waste fan only its left 40 (37) points, so the corner index (rank over a small
suit) lives in the top-left 37 x 37 square, and a bigger suit sits top-right.
"""

from .svg import (BLACK, RED, SANS, SERIF, doc, fmt, linear, radial, rounded_rect, star, suit_color,
                  suit_shape, text)

VARIANTS = {
    "_iph5": dict(w=80, h=112, r=7, rank_size=26, rank_cx=16, rank_base=24, small=11, small_cy=33,
                  big=21, big_c=(62, 16), body=(9, 43, 71, 106)),
    "_ipad": dict(w=96, h=134, r=8, rank_size=27, rank_cx=18, rank_base=24.5, small=10, small_cy=31,
                  big=24, big_c=(75, 17), body=(11, 44, 85, 127)),
}

SUIT_BLOCKS = ["Sp_HongTao", "Sp_FangKuai", "Sp_HeiTao", "Sp_MeiHua"]
RANK_TEXT = {1: "A", 11: "J", 12: "Q", 13: "K"}

FACE_PREFIX = "poker/"
BACKS = ["Sp_Back1", "Sp_Back2", "Sp_Back3"]


def face_name(suit, rank, suffix):
    return f"{FACE_PREFIX}{SUIT_BLOCKS[suit]}{rank}{suffix}.png"


# --- face -------------------------------------------------------------------

# Pip places in the body box, (u, v) in 0..1; v > 0.5 pips are drawn upside down.
PIPS = {
    2: [(0.5, 0.08), (0.5, 0.92)],
    3: [(0.5, 0.08), (0.5, 0.5), (0.5, 0.92)],
    4: [(0.22, 0.08), (0.78, 0.08), (0.22, 0.92), (0.78, 0.92)],
    5: [(0.22, 0.08), (0.78, 0.08), (0.5, 0.5), (0.22, 0.92), (0.78, 0.92)],
    6: [(0.22, 0.08), (0.78, 0.08), (0.22, 0.5), (0.78, 0.5), (0.22, 0.92), (0.78, 0.92)],
    7: [(0.22, 0.08), (0.78, 0.08), (0.5, 0.29), (0.22, 0.5), (0.78, 0.5), (0.22, 0.92), (0.78, 0.92)],
    8: [(0.22, 0.08), (0.78, 0.08), (0.5, 0.29), (0.22, 0.5), (0.78, 0.5), (0.5, 0.71), (0.22, 0.92),
        (0.78, 0.92)],
    9: [(0.22, 0.06), (0.78, 0.06), (0.22, 0.353), (0.78, 0.353), (0.5, 0.5), (0.22, 0.647), (0.78, 0.647),
        (0.22, 0.94), (0.78, 0.94)],
    10: [(0.22, 0.06), (0.78, 0.06), (0.5, 0.21), (0.22, 0.353), (0.78, 0.353), (0.22, 0.647), (0.78, 0.647),
         (0.5, 0.79), (0.22, 0.94), (0.78, 0.94)],
}


def card_base(v, face_fill="url(#face)"):
    w, h, r = v["w"], v["h"], v["r"]
    defs = linear("face", [(0, "#ffffff"), (0.6, "#fbfaf6"), (1, "#efece3")])
    body = (
        # a soft shade along the lower edge: the card looks lifted off the felt
        rounded_rect(0.5, 1.5, w - 1, h - 2, r, fill="#000", extra='opacity="0.28"')
        + rounded_rect(0.5, 0.5, w - 1, h - 2, r, fill=face_fill, stroke="#8d929c", sw=1)
        + rounded_rect(1.5, 1.5, w - 3, h - 4, r - 1, stroke="#ffffff", sw=1, extra='opacity="0.9"')
    )
    return defs, body


def corner_index(v, suit, rank):
    col = suit_color(suit)
    label = RANK_TEXT.get(rank, str(rank))
    spacing = ' letter-spacing="-1.5"' if rank == 10 else ""
    out = text(v["rank_cx"], v["rank_base"], label, v["rank_size"], fill=col, weight="bold", extra=spacing)
    out += suit_shape(suit, v["rank_cx"], v["small_cy"], v["small"])
    bx, by = v["big_c"]
    out += suit_shape(suit, bx, by, v["big"])
    return out


def pip_body(v, suit, rank):
    x0, y0, x1, y1 = v["body"]
    bw, bh = x1 - x0, y1 - y0
    size = 15 if v["w"] == 80 else 17
    if rank >= 9:
        size -= 1
    out = ""
    for u, t in PIPS[rank]:
        cx = x0 + u * bw
        cy = y0 + size / 2 + t * (bh - size)
        out += suit_shape(suit, cx, cy, size)
    return out


def ace_body(v, suit):
    x0, y0, x1, y1 = v["body"]
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2 + 1
    size = (y1 - y0) * 0.78
    col = suit_color(suit)
    ring = (f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(size * 0.62)}" fill="none" stroke="{col}" '
            f'stroke-width="1" opacity="0.35"/>')
    glow = f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(size * 0.62)}" fill="{col}" opacity="0.06"/>'
    return glow + ring + suit_shape(suit, cx, cy, size, fill="url(#acefill)")


def ace_defs(suit):
    if suit < 2:
        return linear("acefill", [(0, "#e8404b"), (1, "#a3121f")])
    return linear("acefill", [(0, "#3a3d4d"), (1, "#0d0e14")])


# Court figures: a framed half-length portrait in the body box, each rank with
# its own headgear and dress: king crown and beard, queen tiara, hair and
# necklace, jack feathered cap.

def court_body(v, suit, rank):
    x0, y0, x1, y1 = v["body"]
    bw, bh = x1 - x0, y1 - y0
    s = bw / 62.0  # figure drawn for a 62-wide box, scaled
    red = suit < 2
    robe = "#c62a35" if red else "#2c3a66"
    robe_dark = "#8e1620" if red else "#1a2344"
    trim = "#e6b422"
    skin = "#f6d7b8"
    hair = {11: "#6b3e1f", 12: "#d79a2b", 13: "#e9e6df"}[rank]
    frame_fill = "#fdf1e3" if red else "#eef1f8"
    col = suit_color(suit)
    out = rounded_rect(x0, y0, bw, bh, 4, fill=frame_fill, stroke=col, sw=1.2)
    g = f'<g transform="translate({fmt(x0)} {fmt(y0)}) scale({fmt(s)})">'
    # inner coordinate system: 62 wide, bh/s tall
    ih = bh / s
    cx = 31
    head_cy = ih * 0.36
    # shoulders and robe
    g += (f'<path d="M4 {fmt(ih - 1)} C6 {fmt(ih * 0.68)} 18 {fmt(ih * 0.6)} 31 {fmt(ih * 0.6)} '
          f'C44 {fmt(ih * 0.6)} 56 {fmt(ih * 0.68)} 58 {fmt(ih - 1)} Z" fill="{robe}" stroke="{robe_dark}" '
          f'stroke-width="1"/>')
    # collar trim and the suit emblem on the chest
    g += (f'<path d="M19 {fmt(ih * 0.64)} L31 {fmt(ih * 0.8)} L43 {fmt(ih * 0.64)}" fill="none" '
          f'stroke="{trim}" stroke-width="2.2" stroke-linejoin="round"/>')
    g += suit_shape(suit, cx, ih * 0.9, 9, fill="#ffffff")
    # hair behind the head
    if rank == 12:
        g += (f'<path d="M18 {fmt(head_cy)} C16 {fmt(head_cy + 16)} 18 {fmt(head_cy + 22)} 22 {fmt(head_cy + 24)} '
              f'L40 {fmt(head_cy + 24)} C44 {fmt(head_cy + 22)} 46 {fmt(head_cy + 16)} 44 {fmt(head_cy)} '
              f'C44 {fmt(head_cy - 14)} 18 {fmt(head_cy - 14)} 18 {fmt(head_cy)} Z" fill="{hair}"/>')
    # neck and head
    g += f'<rect x="27.5" y="{fmt(head_cy + 6)}" width="7" height="8" fill="{skin}"/>'
    g += f'<ellipse cx="{cx}" cy="{fmt(head_cy)}" rx="9.5" ry="11" fill="{skin}" stroke="#c9a07e" stroke-width="0.6"/>'
    # eyes, cheeks, mouth
    ey = head_cy - 1
    g += f'<circle cx="27.5" cy="{fmt(ey)}" r="1.2" fill="#2b2b33"/><circle cx="34.5" cy="{fmt(ey)}" r="1.2" fill="#2b2b33"/>'
    g += (f'<circle cx="25.5" cy="{fmt(ey + 4)}" r="1.8" fill="#f2a3a3" opacity="0.7"/>'
          f'<circle cx="36.5" cy="{fmt(ey + 4)}" r="1.8" fill="#f2a3a3" opacity="0.7"/>')
    if rank == 13:
        # beard and moustache
        g += (f'<path d="M21.5 {fmt(head_cy + 1)} C22 {fmt(head_cy + 14)} 28 {fmt(head_cy + 17)} 31 {fmt(head_cy + 17)} '
              f'C34 {fmt(head_cy + 17)} 40 {fmt(head_cy + 14)} 40.5 {fmt(head_cy + 1)} '
              f'C37 {fmt(head_cy + 6)} 25 {fmt(head_cy + 6)} 21.5 {fmt(head_cy + 1)} Z" fill="{hair}" '
              f'stroke="#b9b4a8" stroke-width="0.6"/>')
        g += (f'<path d="M26 {fmt(ey + 6)} C28 {fmt(ey + 4.5)} 30 {fmt(ey + 5)} 31 {fmt(ey + 6)} '
              f'C32 {fmt(ey + 5)} 34 {fmt(ey + 4.5)} 36 {fmt(ey + 6)}" fill="none" stroke="#a39d90" stroke-width="1.4"/>')
        # crown with three points and jewels
        cy0 = head_cy - 9
        g += (f'<path d="M20 {fmt(cy0)} L20 {fmt(cy0 - 11)} L25.5 {fmt(cy0 - 5)} L31 {fmt(cy0 - 14)} '
              f'L36.5 {fmt(cy0 - 5)} L42 {fmt(cy0 - 11)} L42 {fmt(cy0)} Z" fill="{trim}" stroke="#9c7412" '
              f'stroke-width="0.8" stroke-linejoin="round"/>')
        g += (f'<circle cx="31" cy="{fmt(cy0 - 4)}" r="1.8" fill="{RED if not red else "#2f6fd6"}"/>'
              f'<circle cx="20" cy="{fmt(cy0 - 11)}" r="1.3" fill="#fff6c8"/>'
              f'<circle cx="31" cy="{fmt(cy0 - 14)}" r="1.3" fill="#fff6c8"/>'
              f'<circle cx="42" cy="{fmt(cy0 - 11)}" r="1.3" fill="#fff6c8"/>')
    elif rank == 12:
        g += f'<path d="M28.5 {fmt(ey + 6)} Q31 {fmt(ey + 8)} 33.5 {fmt(ey + 6)}" fill="none" stroke="#c4445a" stroke-width="1.3"/>'
        # fringe
        g += (f'<path d="M21.5 {fmt(head_cy - 2)} C22 {fmt(head_cy - 12)} 40 {fmt(head_cy - 12)} 40.5 {fmt(head_cy - 2)} '
              f'C36 {fmt(head_cy - 7)} 27 {fmt(head_cy - 7)} 21.5 {fmt(head_cy - 2)} Z" fill="{hair}"/>')
        # tiara: a low arc with a jewel
        ty = head_cy - 10
        g += (f'<path d="M22 {fmt(ty + 1)} Q31 {fmt(ty - 9)} 40 {fmt(ty + 1)} Q31 {fmt(ty - 3)} 22 {fmt(ty + 1)} Z" '
              f'fill="{trim}" stroke="#9c7412" stroke-width="0.6"/>')
        g += f'<circle cx="31" cy="{fmt(ty - 4.5)}" r="2.2" fill="{"#2f6fd6" if red else RED}" stroke="#fff" stroke-width="0.6"/>'
        # pearl necklace
        for i in range(7):
            px = 23 + i * (16 / 6)
            py = ih * 0.64 + 2.5 + 2.2 * (1 - ((i - 3) / 3) ** 2)
            g += f'<circle cx="{fmt(px)}" cy="{fmt(py)}" r="1.1" fill="#ffffff" stroke="#b8b0a0" stroke-width="0.3"/>'
    else:
        g += f'<path d="M28.5 {fmt(ey + 6)} Q31 {fmt(ey + 7.5)} 33.5 {fmt(ey + 6)}" fill="none" stroke="#9a4a3a" stroke-width="1.2"/>'
        # short hair at the sides
        g += (f'<path d="M21.5 {fmt(head_cy - 3)} C21 {fmt(head_cy + 5)} 23 {fmt(head_cy + 8)} 23.5 {fmt(head_cy + 4)} Z" fill="{hair}"/>'
              f'<path d="M40.5 {fmt(head_cy - 3)} C41 {fmt(head_cy + 5)} 39 {fmt(head_cy + 8)} 38.5 {fmt(head_cy + 4)} Z" fill="{hair}"/>')
        # beret-like cap with a feather
        cy0 = head_cy - 6
        g += (f'<path d="M19 {fmt(cy0)} C19 {fmt(cy0 - 12)} 43 {fmt(cy0 - 12)} 44 {fmt(cy0 - 1)} '
              f'C38 {fmt(cy0 - 3)} 26 {fmt(cy0 - 3)} 19 {fmt(cy0)} Z" fill="{robe}" stroke="{robe_dark}" stroke-width="0.8"/>')
        g += f'<rect x="20" y="{fmt(cy0 - 2.5)}" width="23" height="2.6" rx="1" fill="{trim}"/>'
        g += (f'<path d="M38 {fmt(cy0 - 6)} C44 {fmt(cy0 - 16)} 52 {fmt(cy0 - 17)} 55 {fmt(cy0 - 15)} '
              f'C50 {fmt(cy0 - 12)} 45 {fmt(cy0 - 8)} 40 {fmt(cy0 - 4)} Z" fill="#3f9b57" stroke="#246b38" stroke-width="0.6"/>')
    g += "</g>"
    return out + g


def face_svg(variant, suit, rank):
    v = VARIANTS[variant]
    defs, body = card_base(v)
    if rank == 1:
        defs += ace_defs(suit)
        body += ace_body(v, suit)
    elif rank >= 11:
        body += court_body(v, suit, rank)
    else:
        body += pip_body(v, suit, rank)
    body += corner_index(v, suit, rank)
    return doc(v["w"], v["h"], body, defs)


# --- backs --------------------------------------------------------------------

def back_inner(kind, w, h, p=""):
    """The back design inside a card of w x h (border included); ids carry prefix p."""
    r = 7 if w <= 90 else 8
    inset = 5 if w <= 90 else 6
    iw, ih = w - 2 * inset, h - 2 * inset - 1
    ix, iy = inset, inset
    cx, cy = w / 2, (h - 1) / 2
    defs = ""
    out = rounded_rect(0.5, 1.5, w - 1, h - 2, r, fill="#000", extra='opacity="0.28"')
    out += rounded_rect(0.5, 0.5, w - 1, h - 2, r, fill="#fbfaf6", stroke="#8d929c")
    clip = f'{p}clip'
    defs += f'<clipPath id="{clip}">{rounded_rect(ix, iy, iw, ih, r - 3)}</clipPath>'
    if kind == 0:
        # classic blue: a diamond lattice with a small medallion
        defs += linear(f"{p}bg", [(0, "#2d63c0"), (1, "#173a80")])
        step = 10 if w <= 90 else 12
        defs += (f'<pattern id="{p}lat" width="{step}" height="{step}" patternUnits="userSpaceOnUse" '
                 f'patternTransform="rotate(45)">'
                 f'<rect width="{step}" height="{step}" fill="none" stroke="#8fb3ee" stroke-width="1" opacity="0.55"/>'
                 f'<circle cx="0" cy="0" r="1.4" fill="#d7e5ff" opacity="0.8"/></pattern>')
        out += f'<g clip-path="url(#{clip})">'
        out += f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="url(#{p}bg)"/>'
        out += f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="url(#{p}lat)"/>'
        out += (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(iw * 0.3)}" ry="{fmt(ih * 0.22)}" fill="#1d4799" '
                f'stroke="#d7e5ff" stroke-width="1.5"/>')
        out += suit_shape(2, cx - iw * 0.09, cy - ih * 0.05, iw * 0.17, fill="#e9f0ff")
        out += suit_shape(0, cx + iw * 0.09, cy - ih * 0.05, iw * 0.17, fill="#ff8c96")
        out += suit_shape(3, cx - iw * 0.09, cy + ih * 0.09, iw * 0.17, fill="#e9f0ff")
        out += suit_shape(1, cx + iw * 0.09, cy + ih * 0.09, iw * 0.17, fill="#ff8c96")
        out += "</g>"
        out += rounded_rect(ix + 2.5, iy + 2.5, iw - 5, ih - 5, r - 4, stroke="#d7e5ff", sw=1, extra='opacity="0.8"')
    elif kind == 1:
        # royal red: gold rosette on a dotted crimson ground
        defs += radial(f"{p}bg", [(0, "#d8343f"), (1, "#8c1420")], r=0.75)
        defs += (f'<pattern id="{p}dot" width="8" height="8" patternUnits="userSpaceOnUse">'
                 f'<circle cx="4" cy="4" r="1.1" fill="#ffd27a" opacity="0.45"/></pattern>')
        out += f'<g clip-path="url(#{clip})">'
        out += f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="url(#{p}bg)"/>'
        out += f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="url(#{p}dot)"/>'
        rr = iw * 0.36
        petals = ""
        for i in range(12):
            petals += (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy - rr * 0.55)}" rx="{fmt(rr * 0.2)}" ry="{fmt(rr * 0.5)}" '
                       f'transform="rotate({i * 30} {fmt(cx)} {fmt(cy)})"/>')
        out += f'<g fill="#f2c14e" stroke="#9c6a10" stroke-width="0.6">{petals}</g>'
        out += f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(rr * 0.32)}" fill="#fff1c4" stroke="#9c6a10" stroke-width="0.8"/>'
        out += suit_shape(0, cx, cy, rr * 0.36, fill="#c22432")
        # corner flourishes
        for (qx, qy) in ((ix + 9, iy + 9), (ix + iw - 9, iy + 9), (ix + 9, iy + ih - 9), (ix + iw - 9, iy + ih - 9)):
            out += f'<circle cx="{fmt(qx)}" cy="{fmt(qy)}" r="4" fill="none" stroke="#f2c14e" stroke-width="1.2"/>'
            out += f'<circle cx="{fmt(qx)}" cy="{fmt(qy)}" r="1.4" fill="#f2c14e"/>'
        out += "</g>"
        out += rounded_rect(ix + 2.5, iy + 2.5, iw - 5, ih - 5, r - 4, stroke="#f2c14e", sw=1.2)
    else:
        # starry night: deep indigo, golden stars and a crescent moon
        defs += linear(f"{p}bg", [(0, "#2a2f6b"), (0.55, "#171b45"), (1, "#0c0f2a")])
        defs += radial(f"{p}halo", [(0, "#ffe08a", 0.35), (0.6, "#ffd766", 0.1), (1, "#ffd766", 0)])
        out += f'<g clip-path="url(#{clip})">'
        out += f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="url(#{p}bg)"/>'
        # fixed star field (a fixed LCG, so the picture never changes)
        seed = 12345
        stars = ""
        for i in range(26):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            sx = ix + 3 + (seed % 1000) / 1000 * (iw - 6)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            sy = iy + 3 + (seed % 1000) / 1000 * (ih - 6)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            big = (seed % 7) == 0
            if abs(sx - cx) < iw * 0.28 and abs(sy - cy) < ih * 0.2:
                continue
            if big:
                stars += star(sx, sy, 3.2 * w / 80, fill="#ffd766")
            else:
                stars += f'<circle cx="{fmt(sx)}" cy="{fmt(sy)}" r="{fmt(0.7 + (seed % 3) * 0.3)}" fill="#fff4c2"/>'
        out += stars
        mr = iw * 0.22
        out += f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(mr * 1.7)}" fill="url(#{p}halo)"/>'
        top, bot = f"{fmt(cx + mr * 0.3)} {fmt(cy - mr)}", f"{fmt(cx + mr * 0.3)} {fmt(cy + mr)}"
        out += (f'<path d="M{top} A{fmt(mr)} {fmt(mr)} 0 1 0 {bot} A{fmt(mr * 1.25)} {fmt(mr * 1.25)} 0 0 1 {top} Z" '
                f'fill="#ffd766"/>')
        out += star(cx + mr * 0.55, cy - mr * 0.15, mr * 0.32, fill="#fff4c2")
        out += "</g>"
        out += rounded_rect(ix + 2.5, iy + 2.5, iw - 5, ih - 5, r - 4, stroke="#ffd766", sw=1, extra='opacity="0.7"')
    return defs, out


def back_svg(variant, kind):
    v = VARIANTS[variant]
    defs, body = back_inner(kind, v["w"], v["h"])
    return doc(v["w"], v["h"], body, defs)


# --- slots --------------------------------------------------------------------

SLOTS = {"Sp_PaiDui": "stock", "Sp_PaiCao": "foundation", "Sp_PaiDi": "tableau"}


def slot_svg(variant, name):
    v = VARIANTS[variant]
    w, h, r = v["w"], v["h"], v["r"]
    kind = SLOTS[name]
    body = rounded_rect(1.5, 1.5, w - 3, h - 3, r, fill="#000000", extra='fill-opacity="0.16"')
    body += rounded_rect(1.5, 1.5, w - 3, h - 3, r, stroke="#ffffff", sw=2, extra='stroke-opacity="0.55"')
    body += rounded_rect(5, 5, w - 10, h - 10, r - 3, stroke="#ffffff", sw=1,
                         extra='stroke-opacity="0.22" stroke-dasharray="4 3"')
    cx, cy = w / 2, h / 2
    col = 'fill="#ffffff" fill-opacity="0.5"'
    if kind == "stock":
        # a circular "turn over again" arrow: tapping the empty stock recycles the waste
        rr = w * 0.24
        sw = w * 0.07
        body += (f'<path d="M{fmt(cx + rr)} {fmt(cy)} A{fmt(rr)} {fmt(rr)} 0 1 1 {fmt(cx)} {fmt(cy - rr)}" '
                 f'fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="{fmt(sw)}" stroke-linecap="round"/>')
        a = w * 0.11
        body += (f'<path d="M{fmt(cx - 2)} {fmt(cy - rr - a)} L{fmt(cx + a + 2)} {fmt(cy - rr)} L{fmt(cx - 2)} {fmt(cy - rr + a)} Z" {col}/>')
    elif kind == "foundation":
        body += text(cx, cy + w * 0.19, "A", w * 0.5, fill="#ffffff", weight="bold", family=SERIF,
                     extra='fill-opacity="0.45"')
    else:
        body += text(cx, cy + w * 0.19, "K", w * 0.5, fill="#ffffff", weight="bold", family=SERIF,
                     extra='fill-opacity="0.3"')
    return doc(w, h, body)


def pictures():
    """Yield (relative path, svg text) for every card, back and slot picture."""
    for variant in VARIANTS:
        for suit in range(4):
            for rank in range(1, 14):
                yield face_name(suit, rank, variant), face_svg(variant, suit, rank)
        for i, name in enumerate(BACKS):
            yield f"poker_bg/{name}{variant}.png", back_svg(variant, i)
        for name in SLOTS:
            yield f"ui_res/{name}{variant}.png", slot_svg(variant, name)
