#!/usr/bin/env python3
"""Peak resident memory of the desktop window after a whole game.

    python3 bench/window_memory.py path/to/klondike [--frame WxH] [--assets DIR] [--only-1x]

Starts a private X server (Xvfb), writes a fresh store holding a saved game
with all 52 cards face up in the columns (the stock and waste empty), and runs
the game window on it: the launch restores the table, every card face shows,
the win sequence flies the cards home with its glows and end animation, the
result dialog opens, its button deals a new game and the deal runs to its end.
Prints the window process's own peak RSS (its VmHWM, sampled every 50 ms: wait4's
figure would be the largest of it and the children it waited for, such as the
short-lived child that asks OpenGL for its renderer and maps its driver) and its
peak resident anonymous memory.

--only-1x runs on a copy of the asset folder without the "@2x"/"@3x" pictures,
to compare with a game that draws 1x pictures at any density.
"""

import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

CARDS = 52
COLUMN_SLOTS = range(6, 13)


def won_columns():
    """Every card face up in the seven columns, kings lowest, each column a run
    of alternating colours (a position play can reach, as a restore requires)."""
    columns = {slot: [] for slot in COLUMN_SLOTS}
    for rank in range(13, 0, -1):
        for suit in range(4):
            card = suit * 13 + rank - 1
            fits = [s for s, c in columns.items() if c and c[-1] % 13 == rank and (c[-1] // 13 < 2) != (suit < 2)]
            empty = [s for s, c in columns.items() if not c]
            columns[(fits or empty)[0]].append(card)
    return columns


def write_store(path):
    rows = {"is_archieve_sucess": 1, "is_first_game": 0, "cur_score": 0, "cur_move": 0, "move_steps_id": 0}
    for slot in range(13):
        rows[f"vec_max_{slot}"] = 0
    for slot, cards in won_columns().items():
        rows[f"vec_max_{slot}"] = len(cards)
        for position, card in enumerate(cards):
            rows[f"number_key_{slot}_{position}"] = card
            rows[f"show_key_{slot}_{position}"] = 1
    for position in range(CARDS):
        rows[f"number_key_{position}"] = position
    with sqlite3.connect(path) as db:
        db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
        db.executemany("INSERT INTO kv VALUES (?, ?)", rows.items())


def start_xvfb(work):
    read_end, write_end = os.pipe2(os.O_CLOEXEC)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(work / "xvfb.log", "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        xvfb.kill()
        sys.exit("window_memory: Xvfb did not start")
    return xvfb, display


def status_kb(pid, field):
    """A memory figure of the process's own status, in kB: "VmHWM" its peak resident
    memory so far, "RssAnon" its resident anonymous memory (heap and mappings of
    its own, not the code of the libraries it maps). 0 once it has gone."""
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def copy_without_variants(assets, target):
    shutil.copytree(assets, target, ignore=lambda folder, names: [n for n in names if "@2x." in n or "@3x." in n])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("klondike")
    ap.add_argument("--frame", default="1080x1920")
    ap.add_argument("--assets", help="the asset folder (default the build's, beside the executable)")
    ap.add_argument("--only-1x", action="store_true", help="hide the 2x and 3x pictures")
    args = ap.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("window_memory: Xvfb is not installed (Debian package xvfb)")

    with tempfile.TemporaryDirectory(prefix="klondike-memory-") as tmp:
        work = Path(tmp)
        data = work / "data"
        data.mkdir()
        write_store(data / "store.sqlite")
        assets = Path(args.assets or Path(args.klondike).resolve().parent / "assets")
        if args.only_1x:
            copy_without_variants(assets, work / "assets")
            assets = work / "assets"
        width, height = (int(v) for v in args.frame.split("x"))
        # 12 s for the win sequence, then the result dialog's "Play again" (its
        # place on the 640x1136 layout) and the new deal.
        script = work / "game.txt"
        script.write_text("wait 12\ntap 460 324\nwait 6\n")

        xvfb, display = start_xvfb(work)
        try:
            env = dict(os.environ, DISPLAY=f":{display}")
            with open(work / "game.log", "w") as log:
                game = subprocess.Popen([args.klondike, "--frame", args.frame, "--data-dir", str(data),
                                         "--assets", str(assets), "--script", str(script), "--frames", "1"],
                                        env=env, stdout=log, stderr=log)
                started = time.monotonic()
                peak_anonymous = peak_rss = 0
                while True:
                    pid, status, _ = os.wait4(game.pid, os.WNOHANG)
                    if pid:
                        break
                    peak_anonymous = max(peak_anonymous, status_kb(game.pid, "RssAnon"))
                    peak_rss = max(peak_rss, status_kb(game.pid, "VmHWM"))
                    time.sleep(0.05)
                game.returncode = os.waitstatus_to_exitcode(status)
        finally:
            xvfb.kill()
            xvfb.wait()
        if game.returncode != 0:
            sys.stdout.write((work / "game.log").read_text())
            sys.exit(f"window_memory: the game exited with {game.returncode}")
        won = "=======YES!你赢了=========" in (work / "game.log").read_text(encoding="utf-8", errors="replace")
        print(f"window {width}x{height}{' (1x pictures only)' if args.only_1x else ''}: "
              f"peak RSS {peak_rss / 1024:.1f} MB, of which anonymous {peak_anonymous / 1024:.1f} MB, "
              f"over {time.monotonic() - started:.1f} s"
              f"{'' if won else ' (the game was NOT won: check the position)'}")


if __name__ == "__main__":
    main()
