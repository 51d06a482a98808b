"""Sizes and places shared by the dialog pictures and the layout files.

Layout coordinates are design points with the origin at the panel's bottom-left
corner and y up (docs/formats.md); the panel pictures are drawn in SVG (y down)
from the same numbers, so the boxes painted on a panel match its widgets.
"""

PANEL_W = 600
HEADER_H = 88

SET = dict(w=PANEL_W, h=780, rows=[608, 470, 332, 194], label_x=32, btn_x=[290, 466], close_y=72)
EXTERIOR = dict(w=PANEL_W, h=780, cols=[130, 300, 470], back_y=546, back_name_y=440, back_label_y=654,
                bg_y=274, bg_name_y=160, bg_label_y=382, close_y=68,
                boxes=[(20, 416, 560, 262), (20, 136, 560, 268)])
# One text area for both help pages (x, y, w, h); the pages wrap at text_w and scroll by drag.
HELP = dict(w=PANEL_W, h=880, box=(32, 124, 536, 652), text_x=16, text_w=496, bar_w=6, close_y=64)
OVER = dict(w=PANEL_W, h=680, anim=(300, 588), cols=[104, 262, 394, 516], head_x=48, head_y=496, row_y=[440, 384],
            table=(28, 352, 544, 176), icons_y=256, icons_x=[170, 300, 430], buttons=[(160, 96), (440, 96)])
# Statistics: one row per counter (label left, value right) in the upper box, the best
# game's score, time and moves in three columns in the lower one. value_w: room left
# of value_x for the widest value.
STATS = dict(w=PANEL_W, h=780, label_x=48, value_x=552, rows=[640, 588, 536, 484, 432, 380],
             best_head_y=294, best_cols=[150, 300, 450], best_label_y=250, best_value_y=200, close_y=72,
             boxes=[(28, 350, 544, 318), (28, 160, 544, 166)], value_w=180)

TOGGLE_W, TOGGLE_H = 160, 116      # settings buttons 701..708 (caption drawn by the game at the bottom)
SOUND_W = 72                       # settings sound switch 801
THUMB_BACK = (120, 160)            # appearance card-back buttons
THUMB_BG = (140, 170)              # appearance background buttons
COMMON_BTN = (240, 76)             # buttons with a title (close, ok, again)
ROUND_BTN = 96                     # result dialog icon buttons
TOOL_BTN = 84                      # toolbar buttons
FOOTER = (768, 90)
KUANG = (300, 86)
BG_SIZE = (768, 1136)
