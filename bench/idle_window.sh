#!/usr/bin/env bash
# The desktop window's CPU use while the dealt table sits idle: an idle table
# should cost (almost) nothing, since a frame is drawn only when something
# changed. Starts a private X server (Xvfb), runs the game window in it with
# a fresh temporary data folder, lets the deal finish, then reads the game's
# user + system CPU ticks (all its threads) from /proc/PID/stat over the
# measuring window and prints "idle window: X% of one core" (goal: under 2%).
#
# usage: bench/idle_window.sh path/to/klondike [settle-seconds] [measure-seconds]
#        (defaults 4 and 10). After 21 s without a touch the table's automatic
#        hint starts to pulse until the next touch: settle for 25 s to measure
#        that instead of the quiet table. Also prints the game's peak resident
#        memory and how it chose to draw (Xvfb has no GPU: OpenGL is Mesa's
#        software rasteriser, so the window draws only what changed, in
#        software); KLONDIKE_RENDERER=accelerated measures the other path.
set -euo pipefail

klondike=${1:?usage: $0 path/to/klondike [settle-seconds] [measure-seconds]}
settle=${2:-4}
measure=${3:-10}
[[ -x $klondike ]] || { echo "idle_window: '$klondike' is not an executable" >&2; exit 2; }
command -v Xvfb > /dev/null || { echo "idle_window: Xvfb is not installed (Debian package xvfb)" >&2; exit 2; }

data_dir=$(mktemp -d /tmp/klondike-idle-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$data_dir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it is ready,
# so runs started at the same time never share a server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$data_dir/display" > "$data_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
    display=$(tr -dc 0-9 < "$data_dir/display")
    [[ -n $display ]] && break
    sleep 0.1
done
[[ -n $display ]] || { echo "idle_window: Xvfb did not start" >&2; cat "$data_dir/xvfb.log" >&2; exit 1; }

DISPLAY=":$display" "$klondike" --data-dir "$data_dir" > "$data_dir/game.log" 2>&1 &
game_pid=$!

# utime + stime of the whole process, in clock ticks (the name field may hold spaces: skip past its ')').
cpu_ticks() {
    local stat
    stat=$(< "/proc/$game_pid/stat")
    stat=${stat##*) }
    read -r -a fields <<< "$stat"
    echo $((fields[11] + fields[12]))  # fields 14 and 15 of the full line
}

sleep "$settle"
if ! kill -0 "$game_pid" 2> /dev/null; then
    echo "idle_window: the game ended before the measurement; its output:" >&2
    cat "$data_dir/game.log" >&2
    exit 1
fi
before=$(cpu_ticks)
start=$(date +%s.%N)
sleep "$measure"
after=$(cpu_ticks)
end=$(date +%s.%N)
ticks_per_second=$(getconf CLK_TCK)

peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
grep -m1 "drawing" "$data_dir/game.log" || echo "drawing with the accelerated renderer"
awk -v kb="$peak_kb" 'BEGIN { printf "peak memory: %.1f MB\n", kb / 1024 }'
awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v start="$start" -v end="$end" \
    'BEGIN { printf "idle window: %.2f%% of one core\n", 100 * ticks / hz / (end - start) }'
