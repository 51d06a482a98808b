#!/usr/bin/env python3
"""Generates every asset of the game into one folder, from the sources in this directory.

    python3 assets/generate.py --out build/assets [--jobs N] [--stamp FILE] [--no-sheet]

Pictures are SVG written by the scripts in gen/ and rasterised by rsvg-convert;
sounds are synthesised (gen/sounds.py) and encoded by lame; texts come from
content/; layout, particle and animation files are written by gen/layouts.py and
gen/fx.py in the formats of docs/formats.md; the fonts are copied from the
installed font packages (found through fontconfig). Nothing is downloaded and nothing
depends on the clock or a random seed, so two runs write identical bytes.
"""

import argparse
import base64
import concurrent.futures as cf
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(HERE))

from gen import cards, fx, layouts, sounds, ui  # noqa: E402
from gen import fontmetrics as fm  # noqa: E402
from gen import geometry as G  # noqa: E402
from gen.svg import doc, esc  # noqa: E402

LANGS = {"en": "English_Json", "zh": "Chinese_Json"}
LAME = ["lame", "--quiet", "-m", "m", "-b", "96", "-q", "2", "--noreplaygain"]


# --- pictures ----------------------------------------------------------------------------

def all_pictures():
    yield from cards.pictures()
    yield from ui.pictures()
    yield from fx.pictures()


# Every picture is also written at two and three times its size, for screens
# with that many pixels per design point; the engine picks the nearest.
DENSITIES = (1, 2, 3)


def variant_name(rel, density):
    """ "a/b.png" at density 2 is "a/b@2x.png"; density 1 is the name itself."""
    return rel if density == 1 else f"{rel[:-4]}@{density}x{rel[-4:]}"


def rasterise(svg_path, png_path, density=1):
    png_path.parent.mkdir(parents=True, exist_ok=True)
    zoom = [] if density == 1 else ["--zoom", str(density)]
    subprocess.run(["rsvg-convert", *zoom, "-o", str(png_path), str(svg_path)], check=True)


def make_pictures(out, work, jobs):
    """Rasterises every picture at every density. The shared layers (ui.layers)
    are drawn first; a picture that places one is written once per density
    beside the layer's file of that density (rsvg-convert reads pictures only
    from the SVG's own folder and below)."""
    layer_dir = work / "layers"
    layer_dir.mkdir(parents=True, exist_ok=True)
    layer_jobs = []
    for name, svg in ui.layers():
        (layer_dir / f"{name}.svg").write_text(svg, encoding="utf-8")
        layer_jobs += [(layer_dir / f"{name}.svg", layer_dir / variant_name(f"{name}.png", d), d) for d in DENSITIES]

    plain_jobs, layered_jobs = [], []
    seen = set()
    for rel, svg in all_pictures():
        assert rel not in seen, f"picture written twice: {rel}"
        seen.add(rel)
        if ui.FELT_HREF in svg:
            for d in DENSITIES:
                svg_path = layer_dir / (rel.replace("/", "__")[:-4] + f"@{d}x.svg")
                layer = variant_name(f"{ui.FELT_LAYER}.png", d)
                svg_path.write_text(svg.replace(ui.FELT_HREF, layer), encoding="utf-8")
                layered_jobs.append((svg_path, out / variant_name(rel, d), d))
            continue
        svg_path = work / "svg" / (rel[:-4] + ".svg")
        svg_path.parent.mkdir(parents=True, exist_ok=True)
        svg_path.write_text(svg, encoding="utf-8")
        plain_jobs += [(svg_path, out / variant_name(rel, d), d) for d in DENSITIES]

    # the big ones first, so no long job is left alone at the end
    def by_size(jobs_list):
        return sorted(jobs_list, key=lambda job: -job[2])

    with cf.ThreadPoolExecutor(max_workers=jobs) as pool:
        layers = [pool.submit(rasterise, *job) for job in by_size(layer_jobs)]
        plain = [pool.submit(rasterise, *job) for job in by_size(plain_jobs)]
        for f in layers:
            f.result()
        layered = [pool.submit(rasterise, *job) for job in by_size(layered_jobs)]
        for f in plain + layered:
            f.result()
    for rel in seen:
        w, h = png_size(out / rel)
        for d in DENSITIES[1:]:
            assert png_size(out / variant_name(rel, d)) == (d * w, d * h), f"{variant_name(rel, d)} is not {d}x"
    return sorted(seen)


# --- sounds --------------------------------------------------------------------------------

def synth(name, wav_dir):
    for n, samples in sounds.effects():
        if n == name:
            path = wav_dir / f"{name}.wav"
            sounds.write_wav(path, sounds.normalise(samples))
            return path
    raise KeyError(name)


def encode(wav, mp3):
    subprocess.run(LAME + [str(wav), str(mp3)], check=True)


def make_sounds(out, work, jobs):
    names = ["deal", "flingcard1", "card_serve"] + [f"score{i}" for i in range(1, 11)] + \
            ["error", "illegal", "crown_appear", "trophy_earned"]
    wav_dir = work / "wav"
    wav_dir.mkdir(parents=True, exist_ok=True)
    (out / "music").mkdir(parents=True, exist_ok=True)
    with cf.ProcessPoolExecutor(max_workers=jobs) as pool:
        wavs = list(pool.map(synth, names, [wav_dir] * len(names)))
    with cf.ThreadPoolExecutor(max_workers=jobs) as pool:
        for f in [pool.submit(encode, w, out / "music" / f"{n}.mp3") for w, n in zip(wavs, names)]:
            f.result()
    return [f"music/{n}.mp3" for n in names]


# --- content tables ------------------------------------------------------------------------

def load_content():
    texts = json.loads((HERE / "content" / "texts.json").read_text(encoding="utf-8"))
    helps = json.loads((HERE / "content" / "help.json").read_text(encoding="utf-8"))
    exterior = json.loads((HERE / "content" / "exterior.json").read_text(encoding="utf-8"))
    return texts, helps, exterior


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


def make_tables(out):
    texts, helps, exterior = load_content()
    written = []
    for i, (lang, folder) in enumerate(LANGS.items()):
        d = out / folder
        d.mkdir(parents=True, exist_ok=True)
        rows = [{"id": int(k), "text": v[i]} for k, v in texts.items() if not k.startswith("_")]
        (d / "Text.json").write_text(dump(rows), encoding="utf-8")
        pages = [{"id": int(k), "text": "\n\n".join(v[lang])} for k, v in helps.items() if not k.startswith("_")]
        (d / "Help.json").write_text(dump(pages), encoding="utf-8")
        (d / "Exterior.json").write_text(dump(exterior["rows"]), encoding="utf-8")
        written += [f"{folder}/Text.json", f"{folder}/Help.json", f"{folder}/Exterior.json"]
    return written


def make_data_files(out):
    written = []
    for rel, content in list(layouts.files()) + list(fx.data_files()):
        p = out / rel
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(content, encoding="utf-8")
        written.append(rel)
    return written


def copy_fonts(out):
    """The fonts the game draws its text in, shipped with the assets as an app must."""
    folder = out / "fonts"
    folder.mkdir(parents=True, exist_ok=True)
    for name in fm.SHIPPED:
        shutil.copyfile(fm.installed(name), folder / name)


# --- checks: every text fits where the game shows it ------------------------------------------

def fit_problems():
    texts, _, _ = load_content()
    problems = []

    def need(tid, size, max_w, where):
        for i, lang in enumerate(LANGS):
            s = texts[str(tid)][i]
            w = fm.width(s, size)
            if w > max_w:
                problems.append(f"text {tid} ({lang}) '{s}' is {w:.0f} wide at size {size}, {where} allows {max_w}")

    for tid in (201, 202, 203, 204, 205, 206, 207, 208):
        need(tid, 24, G.TOGGLE_W - 16, "a settings button")
    for tid in (102, 103, 104, 105):
        need(tid, 28, G.SET["btn_x"][0] - G.TOGGLE_W / 2 - G.SET["label_x"] - 6, "the settings labels")
    for tid in (101, 601, 1301):
        need(tid, 36, G.PANEL_W - 2 * 110, "a dialog title")
    for tid in (301, 302, 901, 902):
        need(tid, 30, G.COMMON_BTN[0] - 40, "a titled button")
    for tid in (701, 702, 703):
        need(tid, 24, 168, "a card-back name")
    for tid in (801, 802, 803):
        need(tid, 24, 168, "a table name")
    for tid in (501, 502):
        need(tid, 28, G.PANEL_W - 60, "an appearance group label")
    for tid in (401, 402):
        need(tid, 32, 2 * (G.KUANG[0] / 2 - 58), "a start-panel button")
    for tid in (1001, 1002, 1003):
        need(tid, 24, 120, "a result column")
    for tid in (1101, 1102):
        need(tid, 26, 150, "a result row heading")
    st = G.STATS
    for tid in (1302, 1303, 1304, 1305, 1306, 1307, 1308):
        need(tid, 28, st["value_x"] - st["value_w"] - st["label_x"] - 12, "a statistics row label")
    # values the game writes: any count up to the store's limit, a time of many hours
    widest_count, long_time = fm.width("2147483647", 30), fm.width("9999:59", 30)
    if max(widest_count, long_time) > st["value_w"]:
        problems.append(f"a statistics value is {max(widest_count, long_time):.0f} wide, the row allows {st['value_w']}")
    column = st["best_cols"][1] - st["best_cols"][0] - 10
    if max(fm.width("99999", 30), long_time) > column:
        problems.append(f"a best-game value is wider than its column ({column})")
    # the top bar (640 wide): score caption + 3-digit score must end before the moves caption
    for i, lang in enumerate(LANGS):
        score_end = 64 + fm.width(texts["1201"][i], 32) + 5 + fm.width("999", 32)
        if score_end > 240 - 6:
            problems.append(f"top bar ({lang}): score reaches {score_end:.0f}, moves caption starts at 240")
        moves_end = 240 + fm.width(texts["1202"][i], 32) + 5 + fm.width("999", 32)
        time_start = 576 - fm.width("00:00", 32) - 5 - fm.width(texts["1203"][i], 32)
        if moves_end > time_start - 4:
            problems.append(f"top bar ({lang}): moves end at {moves_end:.0f}, time caption starts at {time_start:.0f}")
    # the help pages wrap and scroll in their text area (ui_help.csb), so any length fits
    return problems


# --- contact sheet ---------------------------------------------------------------------------

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def make_contact_sheet(out, pictures, work):
    sheet_w = 1800
    pad = 14
    label_h = 30
    x = y = pad
    row_h = 0
    parts = []
    section = None
    for rel in pictures:
        folder = rel.split("/")[0] if "/" in rel else "(root)"
        w, h = png_size(out / rel)
        scale = min(1.0, 220 / w, 300 / h)
        dw, dh = w * scale, h * scale
        cell_w = max(dw, 96) + pad
        if folder != section:
            if x > pad:
                y += row_h + pad
            x, row_h = pad, 0
            parts.append(f'<text x="{pad}" y="{y + 22}" font-family="Liberation Sans" font-weight="bold" '
                         f'font-size="22" fill="#ffffff">{esc(folder)}/</text>')
            y += 34
            section = folder
        if x + cell_w > sheet_w:
            x = pad
            y += row_h + pad
            row_h = 0
        data = base64.b64encode((out / rel).read_bytes()).decode()
        parts.append(f'<rect x="{x - 3:.1f}" y="{y - 3:.1f}" width="{dw + 6:.1f}" height="{dh + 6:.1f}" fill="url(#chk)"/>')
        parts.append(f'<image x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" '
                     f'xlink:href="data:image/png;base64,{data}"/>')
        name = rel.split("/")[-1][:-4]
        size = f"{w}x{h}" + ("" if scale == 1 else f" (shown {scale:.2f})")
        parts.append(f'<text x="{x:.1f}" y="{y + dh + 13:.1f}" font-family="Liberation Sans" font-size="11" '
                     f'fill="#ffffff">{esc(name)}</text>')
        parts.append(f'<text x="{x:.1f}" y="{y + dh + 25:.1f}" font-family="Liberation Sans" font-size="10" '
                     f'fill="#b8c8bc">{size}</text>')
        x += cell_w
        row_h = max(row_h, dh + label_h)
    height = int(y + row_h + pad)
    defs = ('<pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#556b5d"/><rect width="8" height="8" fill="#4a5f52"/>'
            '<rect x="8" y="8" width="8" height="8" fill="#4a5f52"/></pattern>')
    body = f'<rect width="{sheet_w}" height="{height}" fill="#24302a"/>' + "".join(parts)
    svg = work / "contact-sheet.svg"
    svg.write_text(doc(sheet_w, height, body, defs), encoding="utf-8")
    rasterise(svg, out / "contact-sheet.png")


# --- main ------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="the asset folder to fill")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--stamp", help="file to touch when everything is written")
    ap.add_argument("--no-sheet", action="store_true", help="skip the contact sheet")
    args = ap.parse_args()

    problems = fit_problems()
    if problems:
        for p in problems:
            print("generate.py: " + p, file=sys.stderr)
        return 1

    out = Path(args.out).resolve()
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="klondike-assets-") as tmp:
        work = Path(tmp)
        pictures = make_pictures(out, work, args.jobs)
        make_sounds(out, work, args.jobs)
        make_tables(out)
        make_data_files(out)
        copy_fonts(out)
        if not args.no_sheet:
            make_contact_sheet(out, pictures, work)
    if args.stamp:
        Path(args.stamp).write_text("assets generated\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
