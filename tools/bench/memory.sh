#!/usr/bin/env bash
# Where the game's memory goes outside the sound layer: plays the title, the menu, the
# play screen with its intro message and a few seconds of a かんたん round in a private
# Xvfb with no audio device (SDL_AUDIODRIVER=none: the sound layer loads its libraries
# but no soundfont), and prints VmHWM and VmRSS at each step, then the resident memory
# of each mapping at the play screen's intro (the peak) beside the floor window's, the
# largest differences first. Release build in build/bench, as tools/bench.sh makes it.
#   tools/bench/memory.sh [game] [floor]
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/bench/app/pechikoro}
floor=${2:-build/bench-floor/floor_window}
if [ $# -eq 0 ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench --target pechikoro >/dev/null
    cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench-floor >/dev/null
fi

source tests/support/XvfbGame.sh
use_scratch_folder
start_xvfb "$work"
pids+=("$xvfb_pid")
export SDL_AUDIODRIVER=none

# Notes the process $1's figures and mappings as step $2.
note() {
    cp "/proc/$1/smaps" "$work/smaps.$2"
    printf '%-36s VmHWM %7d kB  VmRSS %7d kB\n' "$3" \
        "$(awk '/^VmHWM/ { print $2 }' "/proc/$1/status")" "$(awk '/^VmRSS/ { print $2 }' "/proc/$1/status")"
}

echo "floor ($floor)"
"$floor" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
wait_title "$pid" 20 >/dev/null || fail "the floor window did not show"
sleep 2
note "$pid" floor "  window shown"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

echo "game ($game)"
"$game" >"$work/game.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_title "$pid" 20 >/dev/null || fail "no title"
sleep 0.5
note "$pid" title "  title"
menu=$(wait_window ぺちころ 20) || fail "no menu"
sleep 2
note "$pid" menu "  menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 56 + 100)) $((Y + 120 + 24)) click 1 # かんたん
wait_count ぺちころ 2 10 || fail "no intro message"
sleep 0.5
note "$pid" intro "  play screen and its intro message"
answer_message 10 || fail "the intro message stayed"
xdotool key Return # はじめる
sleep 5
note "$pid" round "  5 s into the round"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true

echo
echo "Resident kB of each mapping, the play screen's intro against the floor"
python3 - "$work/smaps.floor" "$work/smaps.intro" <<'EOF'
import re, sys
from collections import defaultdict

def resident(path):
    rss, name = defaultdict(int), None
    for line in open(path):
        if re.match(r'[0-9a-f]+-[0-9a-f]+ ', line):
            fields = line.split(None, 5)
            name = fields[5].strip() if len(fields) > 5 else '[anonymous: large allocations, stacks]'
            name = re.sub(r' \(deleted\)$', '', name)
            if name.startswith('/memfd:'):
                name = '[shared memory: window surfaces]'
            elif not name.startswith('['):
                name = name.rsplit('/', 1)[-1]
        elif line.startswith('Rss:'):
            rss[name] += int(line.split()[1])
    return rss

floor, game = resident(sys.argv[1]), resident(sys.argv[2])
names = sorted(set(floor) | set(game), key=lambda n: -(game[n] - floor[n]))
print(f"{'mapping':44s} {'floor':>8s} {'game':>8s} {'more':>8s}")
print(f"{'all':44s} {sum(floor.values()):8d} {sum(game.values()):8d} {sum(game.values()) - sum(floor.values()):+8d}")
shown = [n for n in names if abs(game[n] - floor[n]) >= 100]
for n in shown:
    print(f"{n[:44]:44s} {floor[n]:8d} {game[n]:8d} {game[n] - floor[n]:+8d}")
rest = sum(game[n] - floor[n] for n in names if n not in shown)
print(f"{'the rest':44s} {'':8s} {'':8s} {rest:+8d}")
EOF
