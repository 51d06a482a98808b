"""Glow and flash pictures, particle files and skeletal animation files (docs/formats.md)."""

import json
import math

from .svg import CJK, SANS, blur_filter, doc, fmt, linear, radial, rounded_rect, star

# --- pictures -----------------------------------------------------------------------


def hint_glow_svg():
    """The pulsing hint frame: a warm yellow halo a little larger than a tablet card."""
    w, h = 128, 164
    defs = blur_filter("b", 5, 0.3) + blur_filter("b2", 2, 0.3)
    body = rounded_rect(12, 12, w - 24, h - 24, 12, stroke="#ffc21a", sw=12, extra='filter="url(#b)"')
    body += rounded_rect(14, 14, w - 28, h - 28, 10, stroke="#fff3a8", sw=4, extra='filter="url(#b2)"')
    body += rounded_rect(14, 14, w - 28, h - 28, 10, fill="#ffe066", extra='opacity="0.35"')
    return doc(w, h, body, defs)


def flash_svg(inner, mid):
    """A flash under a card landing on a foundation: a soft disc with short rays, a little
    wider than a card (the cascade keeps eight of them alive at once, drawn scaled)."""
    s = 136
    c = s / 2
    defs = radial("g", [(0, "#ffffff", 1), (0.25, inner, 0.95), (0.6, mid, 0.45), (1, mid, 0)])
    defs += blur_filter("b", 3, 0.2)
    rays = ""
    for i in range(12):
        ln = 63 if i % 2 == 0 else 48
        rays += (f'<path d="M{c} {c} L{fmt(c - 4)} {fmt(c - ln)} L{fmt(c + 4)} {fmt(c - ln)} Z" '
                 f'transform="rotate({i * 30} {c} {c})"/>')
    body = f'<g fill="{inner}" opacity="0.55" filter="url(#b)">{rays}</g>'
    body += f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/>'
    return doc(s, s, body, defs)


def particle_svg():
    s = 32
    defs = radial("g", [(0, "#ffffff", 1), (0.35, "#ffffff", 0.8), (1, "#ffffff", 0)])
    return doc(s, s, f'<circle cx="16" cy="16" r="16" fill="url(#g)"/>', defs)


def rays_svg():
    s = 560
    c = s / 2
    defs = radial("g", [(0, "#fff6c8", 0.95), (0.45, "#ffcf3a", 0.5), (1, "#ffb000", 0)])
    rays = ""
    for i in range(16):
        rays += (f'<path d="M{c} {c} L{fmt(c - 34)} 0 L{fmt(c + 34)} 0 Z" '
                 f'transform="rotate({fmt(i * 22.5)} {c} {c})"/>')
    mask = f'<mask id="m"><circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/></mask>'
    body = f'<g mask="url(#m)" fill="#ffe27a">{rays}</g>'
    body += f'<circle cx="{c}" cy="{c}" r="{c * 0.35}" fill="url(#g)" opacity="0.7"/>'
    return doc(s, s, body, defs + mask)


def ring_svg():
    s = 220
    c = s / 2
    defs = blur_filter("b", 4, 0.2)
    body = f'<circle cx="{c}" cy="{c}" r="{c - 16}" fill="none" stroke="#ffd34a" stroke-width="10" filter="url(#b)"/>'
    body += f'<circle cx="{c}" cy="{c}" r="{c - 16}" fill="none" stroke="#fffbe6" stroke-width="3"/>'
    return doc(s, s, body, defs)


def star_svg():
    s = 56
    defs = linear("g", [(0, "#fff4b0"), (1, "#f0a800")]) + blur_filter("b", 2.5, 0.4)
    body = star(28, 29, 24, 10, fill="#ffd34a", extra='filter="url(#b)" opacity="0.8"')
    body += star(28, 29, 22, 9.5, fill="url(#g)", extra='stroke="#fff8d8" stroke-width="1.5" stroke-linejoin="round"')
    return doc(s, s, body, defs)


SPARK_COLOURS = {"gold": ("#fff2a8", "#ffc21a"), "pink": ("#ffc2d6", "#ff3f7f"), "cyan": ("#c8f4ff", "#2fc4ff"),
                 "green": ("#d4ffc8", "#48e05a")}


def spark_svg(colour="gold"):
    s = 28
    c = s / 2
    inner, outer = SPARK_COLOURS[colour]
    defs = radial("g", [(0, "#ffffff", 1), (0.4, inner, 0.9), (1, outer, 0)])
    body = f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/>'
    body += (f'<path d="M{c} 0 L{c + 2} {c - 2} L{s} {c} L{c + 2} {c + 2} L{c} {s} L{c - 2} {c + 2} L0 {c} '
             f'L{c - 2} {c - 2} Z" fill="#ffffff"/>')
    return doc(s, s, body, defs)


def crown_svg():
    w, h = 240, 180
    defs = linear("g", [(0, "#ffe680"), (0.5, "#f2b71c"), (1, "#b97a06")])
    defs += blur_filter("b", 6, 0.3)
    d = "M30 150 L18 52 L74 96 L120 22 L166 96 L222 52 L210 150 Z"
    body = f'<path d="{d}" fill="#ffcf3a" opacity="0.55" filter="url(#b)"/>'
    body += f'<path d="{d}" fill="url(#g)" stroke="#8a5a00" stroke-width="4" stroke-linejoin="round"/>'
    body += rounded_rect(26, 136, 188, 26, 6, fill="url(#g)", stroke="#8a5a00", sw=4)
    for x, col in ((70, "#e23b4a"), (120, "#2f6fd6"), (170, "#2fae5a")):
        body += f'<circle cx="{x}" cy="149" r="8" fill="{col}" stroke="#fff" stroke-width="2"/>'
    for x, y in ((18, 52), (120, 22), (222, 52)):
        body += f'<circle cx="{x}" cy="{y}" r="10" fill="#fff6c8" stroke="#8a5a00" stroke-width="3"/>'
    body += f'<path d="M120 58 L132 96 L120 120 L108 96 Z" fill="#e23b4a" stroke="#fff" stroke-width="2"/>'
    return doc(w, h, body, defs)


def trophy_svg():
    w, h = 200, 240
    defs = linear("g", [(0, "#fff0a0"), (0.45, "#f2b71c"), (1, "#a86c00")], x1=0, y1=0, x2=1, y2=0.3)
    defs += blur_filter("b", 6, 0.3)
    cup = "M40 20 H160 V78 C160 130 130 150 100 150 C70 150 40 130 40 78 Z"
    body = f'<path d="{cup}" fill="#ffcf3a" opacity="0.5" filter="url(#b)"/>'
    body += (f'<path d="M42 36 H14 C10 86 34 104 58 108 M158 36 H186 C190 86 166 104 142 108" fill="none" '
             f'stroke="#d99a10" stroke-width="12" stroke-linecap="round"/>')
    body += f'<path d="{cup}" fill="url(#g)" stroke="#8a5a00" stroke-width="4"/>'
    body += f'<rect x="88" y="148" width="24" height="36" fill="url(#g)" stroke="#8a5a00" stroke-width="3"/>'
    body += rounded_rect(52, 182, 96, 22, 5, fill="url(#g)", stroke="#8a5a00", sw=4)
    body += rounded_rect(40, 202, 120, 28, 6, fill="#6b3e1f", stroke="#3d220f", sw=3)
    body += star(100, 82, 32, 13, fill="#fff6c8", extra='stroke="#8a5a00" stroke-width="2"')
    return doc(w, h, body, defs)


def ribbon_svg(label, family, size):
    w, h = 460, 120
    defs = linear("r", [(0, "#ff5a5f"), (1, "#c2202e")]) + linear("d", [(0, "#b01826"), (1, "#7a0f19")])
    defs += ('<filter id="ts" x="-0.1" y="-0.3" width="1.2" height="1.6"><feGaussianBlur in="SourceAlpha" '
             'stdDeviation="1.5"/><feOffset dy="2.5"/><feComponentTransfer><feFuncA type="linear" slope="0.5"/>'
             '</feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    body = (f'<path d="M8 40 H70 V104 H8 L28 72 Z" fill="url(#d)"/>'
            f'<path d="M452 40 H390 V104 H452 L432 72 Z" fill="url(#d)"/>'
            f'<path d="M50 96 L70 104 V88 Z M410 96 L390 104 V88 Z" fill="#5a0a12"/>')
    body += (f'<path d="M50 18 Q230 2 410 18 V88 Q230 72 50 88 Z" fill="url(#r)" stroke="#7a0f19" stroke-width="3"/>')
    body += f'<path d="M58 26 Q230 11 402 26" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="2"/>'
    body += (f'<text x="230" y="{fmt(54 + size * 0.36)}" font-family="{family}" font-weight="bold" font-size="{size}" '
             f'text-anchor="middle" fill="#fff8e0" stroke="#7a0f19" stroke-width="1" filter="url(#ts)">{label}</text>')
    return doc(w, h, body, defs)


def pictures():
    yield "animation/Glimmer_huangdi.png", hint_glow_svg()
    yield "animation/Glimmer_hongdi.png", flash_svg("#ff6a4a", "#ff2a3a")
    yield "animation/Glimmer_heidi.png", flash_svg("#9fc4ff", "#5a7dff")
    yield "animation/Glimmer_lizi.png", particle_svg()
    yield "animation/end_rays.png", rays_svg()
    yield "animation/end_ring.png", ring_svg()
    yield "animation/end_star.png", star_svg()
    yield "animation/end_spark.png", spark_svg()
    for colour in ("pink", "cyan", "green"):
        yield f"animation/end_spark_{colour}.png", spark_svg(colour)
    yield "animation/end_crown.png", crown_svg()
    yield "animation/end_trophy.png", trophy_svg()
    yield "animation/over_ribbon_en.png", ribbon_svg("YOU WIN!", SANS, 46)
    yield "animation/over_ribbon_cn.png", ribbon_svg("恭喜过关", CJK, 46)


# --- particle files ---------------------------------------------------------------------

PARTICLE_TEXTURE = "animation/Glimmer_lizi.png"

# suit-coloured glows: (start rgb, finish rgb)
GLIMMERS = {
    "animation/Glimmer_hongtao.plist": ((1.0, 0.32, 0.38), (1.0, 0.75, 0.3)),    # hearts: red to gold
    "animation/Glimmer_fangkuai.plist": ((1.0, 0.5, 0.18), (1.0, 0.2, 0.25)),    # diamonds: orange to red
    "animation/Glimmer_heitao.plist": ((0.62, 0.78, 1.0), (0.3, 0.4, 1.0)),      # spades: silver blue
    "animation/Glimmer_meihua.plist": ((0.78, 0.5, 1.0), (0.4, 1.0, 0.55)),      # clubs: violet to green
}


def plist(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k, v in values:
        lines.append(f"    <key>{k}</key>")
        if isinstance(v, bool):
            lines.append("    <true/>" if v else "    <false/>")
        elif isinstance(v, int):
            lines.append(f"    <integer>{v}</integer>")
        elif isinstance(v, float):
            lines.append(f"    <real>{v:g}</real>")
        else:
            lines.append(f"    <string>{v}</string>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def glimmer_plist(start, finish):
    return plist([
        ("duration", 0.12),
        ("emissionRate", 260.0),
        ("maxParticles", 40),
        ("particleLifespan", 0.55),
        ("particleLifespanVariance", 0.2),
        ("speed", 170.0),
        ("speedVariance", 60.0),
        ("angle", 90.0),
        ("angleVariance", 180.0),
        ("gravityX", 0.0),
        ("gravityY", -160.0),
        # about the card's outline, so most of the burst shows beside the (white) card
        ("sourcePositionVariancex", 46.0),
        ("sourcePositionVariancey", 62.0),
        ("startParticleSize", 26.0),
        ("startParticleSizeVariance", 10.0),
        ("finishParticleSize", 6.0),
        ("startColorRed", start[0]), ("startColorGreen", start[1]), ("startColorBlue", start[2]),
        ("startColorAlpha", 1.0),
        ("finishColorRed", finish[0]), ("finishColorGreen", finish[1]), ("finishColorBlue", finish[2]),
        ("finishColorAlpha", 0.0),
        ("textureFileName", PARTICLE_TEXTURE),
        ("blendAdditive", True),
    ])


# --- skeletal animations -------------------------------------------------------------------

def key(t, x=0.0, y=0.0, s=1.0, rot=0.0, op=255, sx=None, sy=None):
    k = {"t": round(t, 3), "x": round(x, 2), "y": round(y, 2), "scaleX": round(sx if sx is not None else s, 3),
         "scaleY": round(sy if sy is not None else s, 3), "rotation": round(rot, 2), "opacity": int(round(op))}
    return k


def track(bone, keys):
    return {"bone": bone, "keys": keys}


def end_animation():
    bones = [{"name": "rays", "image": "animation/end_rays.png", "z": 0}]
    bones += [{"name": f"ring{i}", "image": "animation/end_ring.png", "z": 1} for i in range(3)]
    bones += [{"name": f"star{i}", "image": "animation/end_star.png", "z": 3} for i in range(12)]
    bones += [{"name": f"spark{i}", "image": "animation/end_spark.png", "z": 4} for i in range(24)]
    # firework sparks: one colour per burst
    for b, colour in enumerate(("pink", "cyan", "green")):
        bones += [{"name": f"fw{b}_{j}", "image": f"animation/end_spark_{colour}.png", "z": 4} for j in range(12)]
    bones += [{"name": "bigstar", "image": "animation/end_star.png", "z": 5},
              {"name": "crown", "image": "animation/end_crown.png", "z": 6},
              {"name": "trophy", "image": "animation/end_trophy.png", "z": 6}]

    # The rays swell and fade but do not turn: a turned picture this large costs the
    # software renderer several times an upright scaled one, every frame.
    # 1: the crown drops in over the rays, stars twinkle around it (2.4 s)
    m1 = [track("rays", [key(0, s=0.3, op=0), key(0.5, s=1.0, op=210), key(1.9, s=1.05, op=210),
                         key(2.4, s=1.2, op=0)]),
          track("crown", [key(0, y=280, s=0.6, op=0), key(0.45, y=-12, s=1.1), key(0.6, y=0, s=1.0),
                          key(1.9, y=6, s=1.0), key(2.4, y=10, s=1.2, op=0)])]
    for i in range(8):
        a = math.radians(90 + i * 45)
        x, y = 200 * math.cos(a), 170 * math.sin(a)
        t0 = 0.4 + 0.12 * i
        m1.append(track(f"star{i}", [key(0, x=x, y=y, s=0, op=0), key(t0, x=x, y=y, s=0, op=0),
                                     key(t0 + 0.25, x=x, y=y, s=1.2, rot=40), key(t0 + 0.5, x=x, y=y, s=0.8, rot=80),
                                     key(2.0, x=x, y=y, s=0.9, rot=180), key(2.4, x=x, y=y, s=0.2, rot=220, op=0)]))

    # 2: a star burst: a big star flares while twelve stars fly out and rings expand (2.0 s)
    m2 = [track("bigstar", [key(0, s=0, op=0), key(0.3, s=4.0, rot=72), key(0.5, s=3.2, rot=90),
                            key(1.5, s=3.4, rot=180), key(2.0, s=0.5, rot=260, op=0)]),
          track("ring0", [key(0, s=0.2), key(0.8, s=2.4, op=0)]),
          track("ring1", [key(0, s=0.2, op=0), key(0.3, s=0.2, op=255), key(1.1, s=2.6, op=0)]),
          track("rays", [key(0, s=0.2, op=0), key(0.4, s=0.9, op=170), key(2.0, s=1.1, op=0)])]
    for i in range(12):
        a = math.radians(i * 30)
        x, y = 270 * math.cos(a), 270 * math.sin(a)
        m2.append(track(f"star{i}", [key(0, s=0.3, op=0), key(0.1, s=0.5, op=255),
                                     key(0.9, x=x, y=y, s=1.1, rot=360), key(1.5, x=x * 1.1, y=y * 1.1 - 30, s=0.9, rot=480),
                                     key(2.0, x=x * 1.15, y=y * 1.15 - 60, s=0.4, rot=560, op=0)]))
    for i in range(24):
        a = math.radians(15 + i * 15)
        r = 150 + (i % 3) * 40
        x, y = r * math.cos(a), r * math.sin(a)
        t0 = 0.5 + (i % 4) * 0.08
        m2.append(track(f"spark{i}", [key(0, s=0.5, op=0), key(t0, s=0.5, op=0), key(t0 + 0.1, s=1.0, op=255),
                                      key(t0 + 0.8, x=x, y=y - 40, s=0.6, op=0)]))

    # 3: fireworks: three coloured bursts one after another, then a trophy rises (2.8 s)
    m3 = []
    bursts = [(-160, 150, 0.0), (160, 220, 0.5), (0, -20, 1.0)]
    for b, (bx, by, t0) in enumerate(bursts):
        m3.append(track(f"ring{b}", [key(0, x=bx, y=by, s=0.1, op=0), key(t0, x=bx, y=by, s=0.1, op=0),
                                     key(t0 + 0.05, x=bx, y=by, s=0.3, op=255), key(t0 + 0.8, x=bx, y=by, s=2.0, op=0)]))
        for j in range(12):
            a = math.radians(j * 30 + b * 10)
            r = 190 if j % 2 == 0 else 140
            x, y = bx + r * math.cos(a), by + r * math.sin(a)
            m3.append(track(f"fw{b}_{j}", [key(0, x=bx, y=by, s=0.6, op=0), key(t0, x=bx, y=by, s=0.6, op=0),
                                           key(t0 + 0.05, x=bx, y=by, s=2.2, op=255),
                                           key(t0 + 0.55, x=x, y=y, s=1.8, op=240),
                                           key(t0 + 1.2, x=x, y=y - 70, s=0.6, op=0)]))
        for j in range(4):
            i = b * 4 + j
            a = math.radians(45 + j * 90 + b * 20)
            x, y = bx + 90 * math.cos(a), by + 90 * math.sin(a)
            m3.append(track(f"star{i}", [key(0, x=bx, y=by, s=0.2, op=0), key(t0 + 0.1, x=bx, y=by, s=0.2, op=0),
                                         key(t0 + 0.5, x=x, y=y, s=1.0, rot=180, op=255),
                                         key(t0 + 1.1, x=x, y=y - 40, s=0.3, rot=320, op=0)]))
    m3.append(track("trophy", [key(0, y=-420, s=0.7, op=0), key(1.3, y=-420, s=0.7, op=0), key(1.8, y=10, s=1.05),
                               key(2.0, y=0, s=1.0), key(2.5, y=0, s=1.0), key(2.8, y=0, s=1.15, op=0)]))
    m3.append(track("rays", [key(0, s=0.3, op=0), key(1.5, s=0.3, op=0), key(2.0, s=1.0, op=200),
                             key(2.8, s=1.1, op=0)]))

    return {
        "name": "Glimmer_tx_end",
        "bones": bones,
        "movements": [
            {"name": "1", "duration": 2.4, "loop": False, "tracks": m1},
            {"name": "2", "duration": 2.0, "loop": False, "tracks": m2},
            {"name": "3", "duration": 2.8, "loop": False, "tracks": m3},
        ],
    }


OVER_FILE = "animation/ui_over_win.ExportJson"
OVER_ARMATURE = "ui_over_win"


def over_animation():
    bones = [{"name": "shine", "image": "animation/end_rays.png", "z": 0},
             {"name": "crown", "image": "animation/end_crown.png", "z": 1},
             {"name": "ribbon_cn", "image": "animation/over_ribbon_cn.png", "z": 2},
             {"name": "ribbon_en", "image": "animation/over_ribbon_en.png", "z": 2}]
    bones += [{"name": f"star{i}", "image": "animation/end_star.png", "z": 3} for i in range(4)]
    star_at = [(-205, 40), (205, 40), (-150, -52), (150, -52)]
    crown_s = 0.5
    crown_y = 78
    movements = []
    for lang in ("CN", "EN"):
        ribbon = f"ribbon_{lang.lower()}"
        idle = [track("shine", [key(0, y=20, s=0.2, op=0), key(0.5, y=20, s=0.62, op=150),
                                key(0.9, y=20, s=0.6, op=140)]),
                track(ribbon, [key(0, s=0.3, op=0), key(0.35, s=1.12), key(0.5, s=0.97), key(0.9, s=1.0)]),
                track("crown", [key(0, y=crown_y + 120, s=crown_s, op=0), key(0.45, y=crown_y - 6, s=crown_s * 1.1),
                                key(0.6, y=crown_y, s=crown_s), key(0.9, y=crown_y, s=crown_s)])]
        for i, (x, y) in enumerate(star_at):
            t0 = 0.4 + 0.1 * i
            idle.append(track(f"star{i}", [key(0, x=x, y=y, s=0, op=0), key(t0, x=x, y=y, s=0, op=0),
                                           key(t0 + 0.2, x=x, y=y, s=0.9, rot=60), key(0.9, x=x, y=y, s=0.7, rot=90)]))
        loop = [track("shine", [key(0, y=20, s=0.6, op=140), key(1.2, y=20, s=0.64, op=170),
                                key(2.4, y=20, s=0.6, op=140)]),
                track(ribbon, [key(0, s=1.0), key(1.2, s=1.03), key(2.4, s=1.0)]),
                track("crown", [key(0, y=crown_y, s=crown_s), key(1.2, y=crown_y + 6, s=crown_s),
                                key(2.4, y=crown_y, s=crown_s)])]
        for i, (x, y) in enumerate(star_at):
            ph = 0.6 * i
            ks = [key(0, x=x, y=y, s=0.7, rot=90)]
            for t, s in ((ph + 0.3, 1.0), (ph + 0.6, 0.5), (ph + 0.9, 0.7)):
                if t < 2.4:
                    ks.append(key(t, x=x, y=y, s=s, rot=90 + t * 60))
            ks.append(key(2.4, x=x, y=y, s=0.7, rot=90 + 2.4 * 60))  # 144 = two fifths of a turn: seamless
            loop.append(track(f"star{i}", ks))
        movements.append({"name": f"idle_{lang}", "duration": 0.9, "loop": False, "tracks": idle})
        movements.append({"name": f"xunhuan_{lang}", "duration": 2.4, "loop": True, "tracks": loop})
    return {"name": OVER_ARMATURE, "bones": bones, "movements": movements}


def data_files():
    """Yield (relative path, text) of the particle and animation files."""
    for path, (start, finish) in GLIMMERS.items():
        yield path, glimmer_plist(start, finish)
    yield "animation/Glimmer_tx_end.ExportJson", json.dumps(end_animation(), indent=1, ensure_ascii=False) + "\n"
    yield OVER_FILE, json.dumps(over_animation(), indent=1, ensure_ascii=False) + "\n"
