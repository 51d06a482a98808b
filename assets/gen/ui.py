"""Table backgrounds, toolbar, start panel, dialog panels and buttons, exit dialog."""

from . import geometry as G
from . import icons
from .cards import VARIANTS, back_inner
from .svg import (CJK, SANS, blur_filter, doc, drop_shadow_filter, fmt, linear, radial, rounded_rect, star,
                  text)

# --- table backgrounds ----------------------------------------------------------

TABLES = [
    # file name in background/, centre colour, edge colour, felt tint
    ("Bg_Table1.png", "#2f9a55", "#0f4a26"),   # green felt
    ("Bg_Table2.png", "#2f78bf", "#0f325e"),   # ocean blue
    ("Bg_Table3.png", "#b23a48", "#4a0f19"),   # ruby red
]


# The felt grain is fractal noise, by far the slowest thing to rasterise, and
# the same on every table: it is one layer (FELT_LAYER), drawn once per density
# and placed on each table as a picture (the generator fills in FELT_HREF).
FELT_LAYER = "felt"
FELT_HREF = "{felt-layer}"


def felt_svg():
    """The felt grain alone on a transparent ground: broad shading and a faint speckle."""
    w, h = G.BG_SIZE
    # felt grain: fractal noise turned into a faint light/dark speckle
    defs = ('<filter id="felt" x="0" y="0" width="1" height="1">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="7" result="n"/>'
            '<feColorMatrix in="n" type="matrix" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 -1.6 1.05"/>'
            '</filter>')
    defs += ('<filter id="felt2" x="0" y="0" width="1" height="1">'
             '<feTurbulence type="fractalNoise" baseFrequency="0.012 0.02" numOctaves="3" seed="3" result="n"/>'
             '<feColorMatrix in="n" type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 1.2 -0.45"/>'
             '</filter>')
    body = f'<rect width="{w}" height="{h}" filter="url(#felt2)" opacity="0.2"/>'
    body += f'<rect width="{w}" height="{h}" filter="url(#felt)" opacity="0.07"/>'
    return doc(w, h, body, defs)


def table_svg(centre, edge):
    w, h = G.BG_SIZE
    defs = radial("g", [(0, centre), (0.7, edge, 1), (1, edge)], cx=0.5, cy=0.42, r=0.8)
    defs += radial("vig", [(0.55, "#000", 0), (1, "#000", 0.45)], cx=0.5, cy=0.45, r=0.75)
    body = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
    body += f'<image width="{w}" height="{h}" xlink:href="{FELT_HREF}"/>'
    body += f'<rect width="{w}" height="{h}" fill="url(#vig)"/>'
    # a faint ring of ornament under the tableau keeps the empty table from looking bare
    cx, cy = w / 2, h * 0.56
    body += (f'<g opacity="0.05" fill="none" stroke="#ffffff" stroke-width="3">'
             f'<circle cx="{cx}" cy="{fmt(cy)}" r="230"/><circle cx="{cx}" cy="{fmt(cy)}" r="214" stroke-width="1.5"/>'
             f'</g>')
    from .svg import suit_shape
    body += f'<g opacity="0.045">'
    for i, (dx, dy) in enumerate(((-70, -70), (70, -70), (-70, 70), (70, 70))):
        body += suit_shape(i, cx + dx, cy + dy, 96, fill="#ffffff")
    body += "</g>"
    return doc(w, h, body, defs)


# --- toolbar ---------------------------------------------------------------------

def footer_svg():
    w, h = G.FOOTER
    defs = linear("f", [(0, "#0a1410", 0.55), (1, "#000000", 0.8)])
    body = f'<rect width="{w}" height="{h}" fill="url(#f)"/>'
    body += f'<rect width="{w}" height="2" fill="#ffffff" opacity="0.18"/>'
    body += f'<rect y="2" width="{w}" height="1" fill="#000000" opacity="0.35"/>'
    return doc(w, h, body, defs)


TOOL_BUTTONS = [
    ("Bt_Set.png", "#7a8aa3", "#4b5a72", icons.gear),
    ("Bt_Replay.png", "#4fbf6b", "#23803d", icons.replay),
    ("Bt_GameCenter.png", "#f3c242", "#c3860f", lambda c: icons.trophy(c, "#e0a020")),
    ("Bt_Tips.png", "#ffa845", "#d26512", icons.bulb),
    ("Bt_CheXiao.png", "#5a9ef0", "#2a62b8", icons.undo),
]


def round_button_svg(size, top, bottom, icon_markup, icon_scale=0.6):
    r = size / 2 - 4
    cx, cy = size / 2, size / 2 - 1
    defs = linear("b", [(0, top), (1, bottom)]) + drop_shadow_filter("sh", dy=2, std=1.6, opacity=0.45)
    defs += linear("gl", [(0, "#ffffff", 0.55), (1, "#ffffff", 0)])
    body = f'<g filter="url(#sh)"><circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#b)"/></g>'
    body += f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r - 1)}" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="2"/>'
    body += (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy - r * 0.45)}" rx="{fmt(r * 0.72)}" ry="{fmt(r * 0.42)}" '
             f'fill="url(#gl)"/>')
    body += f'<g filter="url(#sh)">{icons.place(icon_markup, cx, cy + 1, size * icon_scale)}</g>'
    return doc(size, size, body, defs)


def kuang_svg(upper):
    """Start-panel buttons: the upper (new game) and lower (same deal) halves of one menu card."""
    w, h = G.KUANG
    r = 16
    defs = linear("k", [(0, "#ffffff"), (1, "#ece7dc")]) + drop_shadow_filter("sh", dy=2, std=2, opacity=0.4)
    if upper:
        d = f"M2 {h} V{r + 2} Q2 2 {r + 2} 2 H{w - r - 2} Q{w - 2} 2 {w - 2} {r + 2} V{h} Z"
    else:
        d = f"M2 0 H{w - 2} V{h - r - 4} Q{w - 2} {h - 4} {w - r - 2} {h - 4} H{r + 2} Q2 {h - 4} 2 {h - r - 4} Z"
    body = f'<g filter="url(#sh)"><path d="{d}" fill="url(#k)" stroke="#8c8676" stroke-width="1.5"/></g>'
    if upper:
        body += f'<rect x="14" y="{h - 1.5}" width="{w - 28}" height="1.5" fill="#c9c2b2"/>'
    icon = icons.plus_cards("#2f8a46") if upper else icons.replay("#2f8a46")
    body += icons.place(icon, 38, (h - (0 if upper else 4)) / 2, 62 if upper else 48)
    return doc(w, h, body, defs)


# --- settings dialog buttons -------------------------------------------------------

def toggle_svg(icon_fn, on, caption_gap=40, accent="#3aa655"):
    """A square-ish button with the icon on top and room at the bottom for the game's caption."""
    w, h = G.TOGGLE_W, G.TOGGLE_H
    if on:
        defs = linear("b", [(0, "#f1fbef"), (1, "#cdeccd")])
        stroke, sw, ic = accent, 3, "#2a8a44"
    else:
        defs = linear("b", [(0, "#ffffff"), (1, "#e9ebef")])
        stroke, sw, ic = "#b6bcc8", 2, "#7b8494"
    defs += drop_shadow_filter("sh", dy=2, std=1.5, opacity=0.3)
    body = f'<g filter="url(#sh)">{rounded_rect(4, 3, w - 8, h - 9, 14, fill="url(#b)", stroke=stroke, sw=sw)}</g>'
    icon_cy = (h - caption_gap) / 2 + 2
    body += icons.place(icon_fn(ic), w / 2, icon_cy + 2, 72)
    if on:
        body += f'<circle cx="{w - 20}" cy="19" r="12" fill="{accent}" stroke="#ffffff" stroke-width="2"/>'
        body += icons.place(icons.check(), w - 20, 19, 16)
    return doc(w, h, body, defs)


def action_svg(icon_markup):
    w, h = G.TOGGLE_W, G.TOGGLE_H
    defs = linear("b", [(0, "#ffffff"), (1, "#e9edf3")]) + drop_shadow_filter("sh", dy=2, std=1.5, opacity=0.3)
    body = f'<g filter="url(#sh)">{rounded_rect(4, 2, w - 8, h - 5, 14, fill="url(#b)", stroke="#9fb0c8", sw=2)}</g>'
    body += icons.place(icon_markup, w / 2, 42, 60)
    return doc(w, h, body, defs)


def sound_svg(on):
    s = G.SOUND_W
    if on:
        return round_button_svg(s, "#ffffff", "#dfe7f0", icons.speaker("#2f6fb8", True), 0.6)
    return round_button_svg(s, "#ffffff", "#dfe3e8", icons.speaker("#8a93a3", False), 0.6)


# --- appearance dialog buttons ------------------------------------------------------

def tile_frame(w, h, on):
    defs = drop_shadow_filter("sh", dy=2, std=1.8, opacity=0.35)
    if on:
        defs += linear("t", [(0, "#fff7d6"), (1, "#ffe59a")])
        frame = rounded_rect(4, 3, w - 8, h - 8, 12, fill="url(#t)", stroke="#e5a100", sw=4)
    else:
        defs += linear("t", [(0, "#ffffff"), (1, "#eceef2")])
        frame = rounded_rect(4, 3, w - 8, h - 8, 12, fill="url(#t)", stroke="#c3c8d2", sw=2)
    return defs, f'<g filter="url(#sh)">{frame}</g>'


def badge(w, h):
    return (f'<circle cx="{w - 22}" cy="{h - 24}" r="14" fill="#3aa655" stroke="#ffffff" stroke-width="2.5"/>'
            + icons.place(icons.check(), w - 22, h - 24, 18))


def tuan_svg(kind, on):
    w, h = G.THUMB_BACK
    defs, body = tile_frame(w, h, on)
    cw, ch = 80, 112
    inner_defs, inner = back_inner(kind, cw, ch, p=f"k{kind}")
    defs += inner_defs
    body += f'<g transform="translate({(w - cw) / 2} {fmt((h - ch) / 2 - 2)})">{inner}</g>'
    if on:
        body += badge(w, h)
    return doc(w, h, body, defs)


def bg_thumb_svg(index, on):
    w, h = G.THUMB_BG
    _, centre, edge = TABLES[index]
    defs, body = tile_frame(w, h, on)
    tx, ty, tw, th = 14, 12, w - 28, h - 32
    defs += radial("tb", [(0, centre), (1, edge)], cy=0.4, r=0.8)
    body += rounded_rect(tx, ty, tw, th, 8, fill="url(#tb)")
    # a miniature table: the top row and seven short columns
    cw, chh = 12, 17
    pitch = (tw - 8) / 7
    for i in range(7):
        x = tx + 4 + i * pitch + (pitch - cw) / 2
        if i in (0, 1, 2, 3):
            body += rounded_rect(x, ty + 8, cw, chh, 2, stroke="#ffffff", sw=1, extra='stroke-opacity="0.6"')
        elif i == 6:
            body += rounded_rect(x, ty + 8, cw, chh, 2, fill="#2d5fb8", stroke="#ffffff", sw=1)
        for k in range(i % 4 + 1):
            body += rounded_rect(x, ty + 34 + k * 8, cw, chh, 2, fill="#fbfaf6", stroke="#7b808a", sw=0.6)
    if on:
        body += badge(w, h)
    return doc(w, h, body, defs)


# --- dialog panels and buttons -------------------------------------------------------

PANEL_STYLES = {
    "Bg_Dialog_Set.png": (G.SET, "#3aa962", "#1f7a43"),
    "Bg_Dialog_Exterior.png": (G.EXTERIOR, "#8a6ad8", "#5a3fa8"),
    "Bg_Dialog_Help.png": (G.HELP, "#4a8fe0", "#2a5fae"),
    "Bg_Dialog_Over.png": (G.OVER, "#f5b53f", "#d97a1c"),
    "Bg_Dialog_Stats.png": (G.STATS, "#e8a23a", "#b8701a"),
}


def panel_svg(name):
    dims, top, bottom = PANEL_STYLES[name]
    w, h = dims["w"], dims["h"]
    hh = G.HEADER_H if name != "Bg_Dialog_Over.png" else dims["h"] - dims["table"][1] - dims["table"][3] - 12
    r = 26
    defs = linear("body", [(0, "#fffdf8"), (1, "#f3eee2")])
    defs += linear("head", [(0, top), (1, bottom)])
    defs += linear("shine", [(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    defs += f'<clipPath id="c">{rounded_rect(3, 3, w - 6, h - 6, r - 2)}</clipPath>'
    body = rounded_rect(1.5, 1.5, w - 3, h - 3, r, fill="url(#body)", stroke="#3d3a33", sw=3)
    body += f'<g clip-path="url(#c)"><rect x="0" y="0" width="{w}" height="{hh}" fill="url(#head)"/>'
    body += f'<rect x="0" y="0" width="{w}" height="{hh * 0.45}" fill="url(#shine)"/>'
    if name == "Bg_Dialog_Over.png":
        # a soft burst of light behind the win ribbon
        cx, cy = w / 2, 80
        rays = ""
        for i in range(16):
            rays += (f'<path d="M{cx} {cy} L{fmt(cx - 40)} -300 L{fmt(cx + 40)} -300 Z" '
                     f'transform="rotate({i * 22.5} {cx} {cy})"/>')
        body += f'<g fill="#ffffff" opacity="0.12">{rays}</g>'
    body += f'<rect x="0" y="{hh - 2}" width="{w}" height="2" fill="#000000" opacity="0.2"/></g>'
    body += rounded_rect(1.5, 1.5, w - 3, h - 3, r, stroke="#3d3a33", sw=3)
    body += rounded_rect(6, 6, w - 12, h - 12, r - 5, stroke="#ffffff", sw=1.5, extra='stroke-opacity="0.6"')

    def inset(x, y_up, bw, bh, fill="#ffffff", stroke="#d9d2c2"):
        """A box given in layout coordinates (origin bottom-left, y up)."""
        return rounded_rect(x, h - y_up - bh, bw, bh, 12, fill=fill, stroke=stroke, sw=1.5)

    if name == "Bg_Dialog_Set.png":
        rows = dims["rows"]
        for a, b in zip(rows, rows[1:]):
            y = h - (a + b) / 2
            body += f'<rect x="28" y="{fmt(y)}" width="{w - 56}" height="1.5" fill="#d9d2c2"/>'
    elif name == "Bg_Dialog_Exterior.png":
        for (x, y, bw, bh) in dims["boxes"]:
            body += inset(x, y, bw, bh, fill="#ffffff", stroke="#e0d9ca")
    elif name == "Bg_Dialog_Help.png":
        body += inset(*dims["box"])
    elif name == "Bg_Dialog_Stats.png":
        for box in dims["boxes"]:
            body += inset(*box)
        # thin rules between the counter rows
        rows = dims["rows"]
        x = dims["boxes"][0][0]
        bw = dims["boxes"][0][2]
        for a, b in zip(rows, rows[1:]):
            body += f'<rect x="{x + 12}" y="{fmt(h - (a + b) / 2)}" width="{bw - 24}" height="1" fill="#eee8dc"/>'
    elif name == "Bg_Dialog_Over.png":
        x, y, bw, bh = dims["table"]
        body += inset(x, y, bw, bh)
        # stripe under the heading row, and between the two rows
        hy = h - (dims["head_y"] + dims["row_y"][0]) / 2
        body += f'<rect x="{x + 12}" y="{fmt(hy)}" width="{bw - 24}" height="1.5" fill="#e3dccd"/>'
        ry = h - (dims["row_y"][0] + dims["row_y"][1]) / 2
        body += f'<rect x="{x + 12}" y="{fmt(ry)}" width="{bw - 24}" height="1" fill="#eee8dc"/>'
    return doc(w, h, body, defs)


def common_button_svg(top, bottom, border):
    w, h = G.COMMON_BTN
    defs = linear("b", [(0, top), (1, bottom)]) + drop_shadow_filter("sh", dy=3, std=2, opacity=0.4)
    defs += linear("gl", [(0, "#ffffff", 0.5), (1, "#ffffff", 0.05)])
    r = (h - 10) / 2
    body = f'<g filter="url(#sh)">{rounded_rect(4, 3, w - 8, h - 10, r, fill="url(#b)", stroke=border, sw=2)}</g>'
    body += rounded_rect(10, 6, w - 20, (h - 10) * 0.45, r * 0.8, fill="url(#gl)")
    return doc(w, h, body, defs)


# --- exit dialog --------------------------------------------------------------------

def android_button_svg():
    w, h = 180, 80
    defs = linear("b", [(0, "#ffffff"), (1, "#e4eaf2")]) + drop_shadow_filter("sh", dy=3, std=2, opacity=0.45)
    body = f'<g filter="url(#sh)">{rounded_rect(4, 3, w - 8, h - 10, 20, fill="url(#b)", stroke="#9fb0c8", sw=2.5)}</g>'
    body += rounded_rect(9, 7, w - 18, 2, 1, fill="#ffffff")
    return doc(w, h, body, defs)


def android_kuang_svg():
    """A white frame (tinted by the game) with a see-through window for the promo picture."""
    w, h = 520, 420
    b = 16
    defs = linear("f", [(0, "#ffffff"), (1, "#d9dde3")])
    ring = (f'<path fill-rule="evenodd" fill="url(#f)" stroke="#8a9099" stroke-width="2" d="'
            f'M26 2 H{w - 26} Q{w - 2} 2 {w - 2} 26 V{h - 26} Q{w - 2} {h - 2} {w - 26} {h - 2} H26 Q2 {h - 2} 2 {h - 26} V26 Q2 2 26 2 Z '
            f'M{b + 12} {b} H{w - b - 12} Q{w - b} {b} {w - b} {b + 12} V{h - b - 12} Q{w - b} {h - b} {w - b - 12} {h - b} '
            f'H{b + 12} Q{b} {h - b} {b} {h - b - 12} V{b + 12} Q{b} {b} {b + 12} {b} Z"/>')
    inner = rounded_rect(b, b, w - 2 * b, h - 2 * b, 12, stroke="#5e646c", sw=1.5, extra='stroke-opacity="0.5"')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#ffffff" stroke="#9aa0a8" stroke-width="1"/>'
                   for x, y in ((9, 9), (w - 9, 9), (9, h - 9), (w - 9, h - 9)))
    return doc(w, h, ring + inner + dots, defs)


def layers():
    """Pictures drawn only to be placed in others: (name, svg)."""
    yield FELT_LAYER, felt_svg()


def pictures():
    for name, centre, edge in TABLES:
        yield f"background/{name}", table_svg(centre, edge)
    yield "ui_res/Bg_Footer.png", footer_svg()
    for name, top, bottom, fn in TOOL_BUTTONS:
        yield f"ui_res/{name}", round_button_svg(G.TOOL_BTN, top, bottom, fn("#ffffff"))
    yield "ui_res/Bt_Kuang2.png", kuang_svg(True)
    yield "ui_res/Bt_Kuang1.png", kuang_svg(False)
    yield "ui_res/Bt_Sound_on.png", sound_svg(True)
    yield "ui_res/Bt_Sound_off.png", sound_svg(False)
    toggles = {
        "Bt_SanZhang": icons.cards_three,
        "Bt_YiZhang": icons.card_one,
        "Bt_Right": lambda c: icons.table_side(c, "#2f6fd6" if c != "#7b8494" else "#9aa3b3", True),
        "Bt_Left": lambda c: icons.table_side(c, "#2f6fd6" if c != "#7b8494" else "#9aa3b3", False),
    }
    for name, fn in toggles.items():
        yield f"ui_res/{name}_on.png", toggle_svg(fn, True)
        yield f"ui_res/{name}_off.png", toggle_svg(fn, False)
    yield "ui_res/Bt_Help.png", action_svg(icons.question("#2f6fd6"))
    yield "ui_res/Bt_Exterior.png", action_svg(icons.palette("#b07a3c"))
    yield "ui_res/Bt_Share.png", action_svg(icons.share("#2f9a55"))
    yield "ui_res/Bt_Rate.png", action_svg(icons.star_icon("#f0a818"))
    for k in range(3):
        yield f"ui_res/Bt_TuAn{k + 1}_on.png", tuan_svg(k, True)
        yield f"ui_res/Bt_TuAn{k + 1}_off.png", tuan_svg(k, False)
        yield f"ui_res/Bt_Bg{k + 1}_on.png", bg_thumb_svg(k, True)
        yield f"ui_res/Bt_Bg{k + 1}_off.png", bg_thumb_svg(k, False)
    for name in PANEL_STYLES:
        yield f"ui_res/{name}", panel_svg(name)
    yield "ui_res/Bt_Common_Green.png", common_button_svg("#5cc97a", "#23803d", "#1a6030")
    yield "ui_res/Bt_Common_Orange.png", common_button_svg("#ffb259", "#d9691a", "#a14c0e")
    yield "ui_res/Bt_Over_Rate.png", round_button_svg(G.ROUND_BTN, "#ffd766", "#e09a12", icons.star_icon("#ffffff"))
    yield "ui_res/Bt_Over_Rank.png", round_button_svg(G.ROUND_BTN, "#7fb6ff", "#2f6fd6", icons.podium("#ffffff"))
    yield "ui_res/Bt_Over_Share.png", round_button_svg(G.ROUND_BTN, "#6fd68c", "#23803d", icons.share("#ffffff"))
    yield "android_backbutton.png", android_button_svg()
    yield "android_kuang.png", android_kuang_svg()
