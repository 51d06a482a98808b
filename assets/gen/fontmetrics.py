"""Advance widths from TrueType files (cmap + hmtx), to check that texts fit their widgets.

Only what is needed to measure a line: no kerning, no shaping. The game draws
"Arial" as Liberation Sans with WenQuanYi Micro Hei for the characters it lacks
(DESIGN.md, Text), and this module measures the same way.
"""

import os
import struct
import subprocess

# The font files the game ships in its assets under fonts/ (the engine opens
# them by these names), each found through fontconfig by the pattern beside it
# and the Debian package that installs it.
SHIPPED = {
    "LiberationSans-Regular.ttf": ("Liberation Sans:style=Regular", "fonts-liberation2"),
    "LiberationSans-Bold.ttf": ("Liberation Sans:style=Bold", "fonts-liberation2"),
    "wqy-microhei.ttc": ("WenQuanYi Micro Hei", "fonts-wqy-microhei"),
}
LATIN = "LiberationSans-Regular.ttf"
CJK = "wqy-microhei.ttc"


def installed(name):
    """The path of a shipped font file on this machine; fails naming the package when it is missing."""
    pattern, package = SHIPPED[name]
    try:
        found = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True,
                               text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        found = ""
    # fc-match offers the nearest font when the asked one is missing: take only the exact file.
    if os.path.basename(found) != name:
        raise SystemExit(f"generate.py: font {name} not found (install the Debian package {package})")
    return found


class Font:
    def __init__(self, path, index=0):
        data = open(path, "rb").read()
        off = 0
        if data[:4] == b"ttcf":
            off = struct.unpack(">I", data[12 + 4 * index:16 + 4 * index])[0]
        num = struct.unpack(">H", data[off + 4:off + 6])[0]
        tables = {}
        for i in range(num):
            rec = data[off + 12 + 16 * i: off + 28 + 16 * i]
            tag, _, toff, tlen = struct.unpack(">4sIII", rec)
            tables[tag.decode("latin1")] = (toff, tlen)
        self.data = data
        head = tables["head"][0]
        self.upem = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        self.ascent, self.descent, self.gap = struct.unpack(">hhh", data[hhea + 4:hhea + 10])
        n_hm = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.adv = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(n_hm)]
        self.cmap = self._cmap(tables["cmap"][0])

    def _cmap(self, base):
        d = self.data
        n = struct.unpack(">H", d[base + 2:base + 4])[0]
        best = None
        for i in range(n):
            pid, eid, off = struct.unpack(">HHI", d[base + 4 + 8 * i: base + 12 + 8 * i])
            fmt_ = struct.unpack(">H", d[base + off: base + off + 2])[0]
            if pid == 3 and eid in (1, 10) and fmt_ in (4, 12):
                if best is None or fmt_ == 12:
                    best = (base + off, fmt_)
        table = {}
        o, f = best
        if f == 4:
            segx2 = struct.unpack(">H", d[o + 6:o + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack(f">{seg}H", d[o + 14:o + 14 + segx2])
            starts = struct.unpack(f">{seg}H", d[o + 16 + segx2:o + 16 + 2 * segx2])
            deltas = struct.unpack(f">{seg}h", d[o + 16 + 2 * segx2:o + 16 + 3 * segx2])
            ro_pos = o + 16 + 3 * segx2
            ranges = struct.unpack(f">{seg}H", d[ro_pos:ro_pos + segx2])
            for s in range(seg):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[s] == 0:
                        g = (c + deltas[s]) & 0xFFFF
                    else:
                        p = ro_pos + 2 * s + ranges[s] + 2 * (c - starts[s])
                        g = struct.unpack(">H", d[p:p + 2])[0]
                        if g:
                            g = (g + deltas[s]) & 0xFFFF
                    if g:
                        table[c] = g
        else:
            ngroups = struct.unpack(">I", d[o + 12:o + 16])[0]
            for i in range(ngroups):
                sc, ec, sg = struct.unpack(">III", d[o + 16 + 12 * i:o + 28 + 12 * i])
                for k, c in enumerate(range(sc, ec + 1)):
                    table[c] = sg + k
        return table

    def has(self, ch):
        return ord(ch) in self.cmap

    def advance(self, ch, size):
        g = self.cmap.get(ord(ch), 0)
        a = self.adv[g] if g < len(self.adv) else self.adv[-1]
        return a * size / self.upem

    def line_height(self, size):
        return (self.ascent - self.descent + self.gap) * size / self.upem


_fonts = {}


def fonts():
    if not _fonts:
        _fonts["latin"] = Font(installed(LATIN))
        _fonts["cjk"] = Font(installed(CJK))
    return _fonts["latin"], _fonts["cjk"]


def width(s, size):
    latin, cjk = fonts()
    return sum(latin.advance(c, size) if latin.has(c) else cjk.advance(c, size) for c in s)


def wrap(s, size, max_w):
    """Greedy wrap as a text widget does: at spaces for words, anywhere between CJK characters."""
    lines = []
    for para in s.split("\n"):
        line = ""
        tokens = []
        word = ""
        for ch in para:
            if ch == " ":
                tokens.append(word + " ")
                word = ""
            elif ord(ch) > 0x2E80:
                if word:
                    tokens.append(word)
                    word = ""
                tokens.append(ch)
            else:
                word += ch
        if word:
            tokens.append(word)
        for tok in tokens:
            if width((line + tok).rstrip(), size) <= max_w or not line:
                line += tok
            else:
                lines.append(line.rstrip())
                line = tok
        lines.append(line.rstrip())
    return lines


def text_height(s, size, max_w):
    latin, cjk = fonts()
    lh = max(latin.line_height(size), cjk.line_height(size))
    return len(wrap(s, size, max_w)) * lh
