#!/usr/bin/env bash
# The start-up alone, timed closely: exec to the title window mapped and to its first frame
# (the first drawing in it once mapped), for the game and the floor window taken in turn
# (so that a build or a burst of other work beside them weighs on both alike), in a
# private Xvfb with no audio device. Prints each pair, then the
# medians and their ratio. Release build in build/bench, as tools/bench.sh makes it.
#   tools/bench/startup.sh [game] [floor]      STARTUP_STARTS=31 starts of each
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/bench/app/pechikoro}
floor=${2:-build/bench-floor/floor_window}
starts=${STARTUP_STARTS:-31}
if [ $# -eq 0 ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench --target pechikoro >/dev/null
fi
cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-floor >/dev/null
watch=build/bench-floor/map_watch

source tests/support/XvfbGame.sh
use_scratch_folder
start_xvfb "$work"
pids+=("$xvfb_pid")
export SDL_AUDIODRIVER=none

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The title by its kind and name in the watcher's log (tools/bench/MapWatch.cpp), the floor
# window's too.
title='splash ぺちころ'

# Milliseconds from exec to the first map of the title of the program $1, and to its first
# frame; the program is then ended. Each start has a runtime folder of its own: the game's
# lock is new.
startup_ms() {
    export XDG_RUNTIME_DIR="$work/runtime-$((++run))"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    local events="$XDG_RUNTIME_DIR/events"
    "$watch" "$1" >"$events" 2>/dev/null &
    local watch_pid=$! deadline=$((SECONDS + 20)) program
    until grep -qs "^frame [0-9.]* $title\$" "$events"; do
        ((SECONDS < deadline)) || fail "$1 showed no title" >&2
        sleep 0.01
    done
    program=$(awk '$1 == "pid" { print $2 }' "$events")
    kill -9 "$program"
    wait "$watch_pid" 2>/dev/null || true
    # The X server and the kernel clearing up after it would weigh on the next start.
    sleep 0.2
    awk -v title="$title" '$1 == "exec" { exec = $2 } $3 " " $4 != title { next } $1 == "map" && !map { map = $2 }
         $1 == "frame" { printf "%.1f %.1f\n", (map - exec) * 1000, ($2 - exec) * 1000; exit }' "$events"
}

run=0
: >"$work/game"
: >"$work/floor"
for i in $(seq "$starts"); do
    startup_ms "$game" >>"$work/game"
    startup_ms "$floor" >>"$work/floor"
    read -r game_map game_frame <<<"$(tail -n1 "$work/game")"
    read -r floor_map floor_frame <<<"$(tail -n1 "$work/floor")"
    echo "  $i: mapped: game $game_map ms, floor $floor_map ms; first frame: game $game_frame ms, floor $floor_frame ms"
done
for column in 1 2; do
    game_ms=$(cut -d' ' -f"$column" "$work/game" | median)
    floor_ms=$(cut -d' ' -f"$column" "$work/floor" | median)
    echo "medians of $starts starts, $([ "$column" = 1 ] && echo "title mapped" || echo "first frame"):" \
        "game $game_ms ms, floor $floor_ms ms, $(awk "BEGIN { printf \"%.2f\", $game_ms / $floor_ms }")× the floor"
done
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
