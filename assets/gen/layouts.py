"""Dialog layout files (docs/formats.md, "Layout files") of the settings,
appearance, help, result and statistics dialogs.

Every file has the same shape: a root `Node` that the dialog places at the
window centre, and as its child the panel, a `Layout` with tag 1001 centred on
the root's origin, holding every widget the dialog looks up by tag. The panels
are at most 600 x 880 points, so they fit the narrowest (640) and the lowest
(960) design sizes; on 768 x 1024 they simply have more room around them.
"""

import json

from . import geometry as G
from .fx import OVER_ARMATURE, OVER_FILE

DARK = [60, 58, 66]
MUTED = [120, 112, 100]
WHITE = [255, 255, 255]


def widget(type_, tag, pos, **kw):
    w = {"type": type_, "tag": tag, "pos": [pos[0], pos[1]]}
    w.update(kw)
    return w


def text(tag, pos, s, size, color=DARK, **kw):
    return widget("Text", tag, pos, text=s, font="Arial", fontSize=size, color=color, **kw)


def button(tag, pos, image, **kw):
    return widget("Button", tag, pos, image=image, **kw)


def titled(tag, pos, image, title, size=30):
    return button(tag, pos, image, title=title, font="Arial", fontSize=size, titleColor=WHITE)


def panel(dims, image, children):
    return {
        "type": "Node", "tag": 1000, "pos": [0, 0],
        "children": [{
            "type": "Layout", "tag": 1001, "pos": [0, 0], "anchor": [0.5, 0.5],
            "size": [dims["w"], dims["h"]], "bgImage": image, "touch": False,
            "children": children,
        }],
    }


def title(dims, s):
    return text(401, (dims["w"] / 2, dims["h"] - G.HEADER_H / 2), s, 36, WHITE)


def game_set():
    s = G.SET
    rows, bx = s["rows"], s["btn_x"]
    left = dict(anchor=[0, 0.5], align="left")
    kids = [title(s, "Settings"),
            button(801, (s["w"] - 50, s["h"] - G.HEADER_H / 2), "ui_res/Bt_Sound_on.png")]
    groups = [
        (501, "Draw", [(701, "ui_res/Bt_SanZhang_off.png"), (702, "ui_res/Bt_YiZhang_off.png")]),
        (502, "Stock side", [(703, "ui_res/Bt_Right_off.png"), (704, "ui_res/Bt_Left_off.png")]),
        (503, "Game", [(705, "ui_res/Bt_Help.png"), (706, "ui_res/Bt_Exterior.png")]),
        (504, "More", [(707, "ui_res/Bt_Share.png"), (708, "ui_res/Bt_Rate.png")]),
    ]
    for (tag, label, buttons), y in zip(groups, rows):
        kids.append(text(tag, (s["label_x"], y), label, 28, **left))
        for (btag, img), x in zip(buttons, bx):
            kids.append(button(btag, (x, y), img))
    kids.append(titled(2001, (s["w"] / 2, s["close_y"]), "ui_res/Bt_Common_Green.png", "Close"))
    return panel(s, "ui_res/Bg_Dialog_Set.png", kids)


def extrior_set():
    s = G.EXTERIOR
    cols = s["cols"]
    kids = [title(s, "Appearance"),
            text(501, (s["w"] / 2, s["back_label_y"]), "Card back", 28)]
    for k, x in enumerate(cols):
        kids.append(button(701 + k, (x, s["back_y"]), f"ui_res/Bt_TuAn{k + 1}_off.png"))
        kids.append(text(502 + k, (x, s["back_name_y"]), f"Back {k + 1}", 24))
    kids.append(text(601, (s["w"] / 2, s["bg_label_y"]), "Table", 28))
    for k, x in enumerate(cols):
        kids.append(button(801 + k, (x, s["bg_y"]), f"ui_res/Bt_Bg{k + 1}_off.png"))
        kids.append(text(602 + k, (x, s["bg_name_y"]), f"Table {k + 1}", 24))
    kids.append(titled(2001, (s["w"] / 2, s["close_y"]), "ui_res/Bt_Common_Green.png", "Done"))
    return panel(s, "ui_res/Bg_Dialog_Exterior.png", kids)


HELP_SIZE = 24
SCROLL_BAR = [150, 138, 112]


def help_():
    """Both pages in one clipping area (601): a column (602) the dialog stacks them in and
    moves by drag, and a thin bar (603) showing which part is in view."""
    s = G.HELP
    # the area sits just inside the box painted on the panel, so the text never covers its border
    x, y, bw, bh = (a + b for a, b in zip(s["box"], (2, 3, -4, -6)))
    pages = [text(tag, (s["text_x"], bh), "", HELP_SIZE, anchor=[0, 1], area=[s["text_w"], 0], align="left")
             for tag in (501, 502)]
    column = widget("Node", 602, (0, 0), size=[bw, bh], children=pages)
    bar = widget("Layout", 603, (bw - s["bar_w"] - 4, 0), size=[s["bar_w"], bh], bgColor=SCROLL_BAR,
                 bgOpacity=170, z=1)
    area = widget("Layout", 601, (x, y), size=[bw, bh], clip=True, touch=True, children=[column, bar])
    kids = [title(s, "Help"), area,
            titled(2001, (s["w"] / 2, s["close_y"]), "ui_res/Bt_Common_Green.png", "返回")]
    return panel(s, "ui_res/Bg_Dialog_Help.png", kids)


def over():
    s = G.OVER
    c = s["cols"]
    kids = [widget("Skeleton", 3001, s["anim"], armature=OVER_ARMATURE, file=OVER_FILE)]
    hy = s["head_y"]
    # columns: score (text 1001, tag 601), time (text 1002, tag 603), moves (text 1003, tag 602)
    kids += [text(601, (c[1], hy), "Score", 24, MUTED), text(603, (c[2], hy), "Time", 24, MUTED),
             text(602, (c[3], hy), "Moves", 24, MUTED)]
    for row, base in zip(s["row_y"], (400, 500)):
        # row headings start at the same left edge, whatever their length
        kids.append(text(base + 1, (s["head_x"], row), "This game" if base == 400 else "Best", 26,
                         anchor=[0, 0.5], align="left"))
        kids.append(text(base + 2, (c[1], row), "0", 30, [196, 60, 40] if base == 400 else DARK))
        kids.append(text(base + 3, (c[2], row), "00:00", 30))
        kids.append(text(base + 4, (c[3], row), "0", 30))
    for tag, x, img in zip((701, 702, 703), s["icons_x"],
                           ("ui_res/Bt_Over_Rate.png", "ui_res/Bt_Over_Rank.png", "ui_res/Bt_Over_Share.png")):
        kids.append(button(tag, (x, s["icons_y"]), img))
    (x1, y1), (x2, y2) = s["buttons"]
    kids.append(titled(801, (x1, y1), "ui_res/Bt_Common_Orange.png", "OK"))
    kids.append(titled(802, (x2, y2), "ui_res/Bt_Common_Green.png", "Play again"))
    return panel(s, "ui_res/Bg_Dialog_Over.png", kids)


def stats():
    s = G.STATS
    left = dict(anchor=[0, 0.5], align="left")
    right = dict(anchor=[1, 0.5], align="right")
    labels = ["Games played", "Games won", "Win rate", "Current streak", "Longest streak", "Fastest win"]
    kids = [title(s, "Statistics")]
    for k, (label, y) in enumerate(zip(labels, s["rows"])):
        kids.append(text(501 + k, (s["label_x"], y), label, 28, **left))
        kids.append(text(601 + k, (s["value_x"], y), "0", 30, **right))
    kids.append(text(701, (s["label_x"], s["best_head_y"]), "Best game", 28, **left))
    for k, (heading, x) in enumerate(zip(("Score", "Time", "Moves"), s["best_cols"])):
        kids.append(text(702 + k, (x, s["best_label_y"]), heading, 24, MUTED))
        kids.append(text(801 + k, (x, s["best_value_y"]), "--", 30))
    kids.append(titled(2001, (s["w"] / 2, s["close_y"]), "ui_res/Bt_Common_Green.png", "Close"))
    return panel(s, "ui_res/Bg_Dialog_Stats.png", kids)


LAYOUTS = {
    "ui_file/ui_game_set.csb": game_set,
    "ui_file/ui_extrior_set.csb": extrior_set,
    "ui_file/ui_help.csb": help_,
    "ui_file/ui_over.csb": over,
    "ui_file/ui_stats.csb": stats,
}

# The tags each dialog looks up, for the checks and the tests.
TAGS = {
    "ui_file/ui_game_set.csb": [401, 801, 501, 701, 702, 502, 703, 704, 503, 705, 706, 504, 707, 708, 2001],
    "ui_file/ui_extrior_set.csb": [401, 501, 502, 503, 504, 601, 602, 603, 604, 701, 702, 703, 801, 802, 803, 2001],
    "ui_file/ui_help.csb": [401, 501, 502, 601, 602, 603, 2001],
    "ui_file/ui_over.csb": [601, 602, 603, 401, 402, 403, 404, 501, 502, 503, 504, 701, 702, 703, 801, 802, 3001],
    "ui_file/ui_stats.csb": [401, 501, 502, 503, 504, 505, 506, 601, 602, 603, 604, 605, 606,
                             701, 702, 703, 704, 801, 802, 803, 2001],
}


def files():
    for path, fn in LAYOUTS.items():
        yield path, json.dumps(fn(), indent=1, ensure_ascii=False) + "\n"
