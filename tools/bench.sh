#!/usr/bin/env bash
# Prints the game's figures beside those of a minimal Qt 6 Widgets window (the floor),
# each the median of several runs on this machine, for the README's Performance section:
# start-up to the title window mapped and to its first frame, the empty screen between one
# window and the next (title to menu, menu to play screen and back), a click on a level to
# the play screen, peak memory over a whole round with music, CPU share during a round and
# at rest on the menu, a かんたん round's length, and the sound layer's own benchmark (time
# on the calling thread in each command, effect latency). Release build in build/bench; a
# whole run takes about BENCH_RUNS × 4 minutes.
#   tools/bench.sh            BENCH_RUNS=3 rounds, BENCH_STARTS=9 timed starts of each
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${BENCH_RUNS:-3}
starts=${BENCH_STARTS:-9}
rest_after=${BENCH_REST_AFTER:-95} # seconds from the menu's appearance: its 84 s tune has ended and the device rested
rest_for=30

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench --target pechikoro pechi_sounds pechi_sound_benchmark >/dev/null
cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-floor >/dev/null
game=build/bench/app/pechikoro
floor=build/bench-floor/floor_window
watch=build/bench-floor/map_watch

work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source tests/support/XvfbGame.sh
start_xvfb "$work"
# The disk driver writing to /dev/null keeps real time as a sound card would, so the
# synthesiser and the mixer do all their work.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
hz=$(getconf CLK_TCK)
runtime=0
# The windows by their kind and name in the watcher's log (tools/bench/MapWatch.cpp): the
# title (and the floor, which imitates it), a screen (the menu or the play screen) and a
# message box, all named ぺちころ.
title='splash ぺちころ' screen='window ぺちころ' message='dialog ぺちころ'

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"$1\\n\", $2 }"; }
cpu_ticks() {
    [ -e "/proc/$program_pid/stat" ] || { echo "the program has ended:" >&2; cat "$work/program.log" >&2; exit 1; }
    awk '{ print $14 + $15 }' "/proc/$program_pid/stat"
}
peak_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$program_pid/status"; }

# Starts $1 under the watcher with a runtime folder of its own (the game's lock is new).
launch() {
    runtime=$((runtime + 1))
    export XDG_RUNTIME_DIR="$work/runtime-$runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Emptied here: the watcher's own redirection may come after the first read below,
    # which would then find the last program's id.
    : >"$work/events"
    "$watch" "$1" >"$work/events" 2>"$work/program.log" &
    watch_pid=$!
    program_pid=
    while [ -z "$program_pid" ]; do
        program_pid=$(awk '$1 == "pid" { print $2 }' "$work/events")
        sleep 0.01
    done
}

stop() {
    kill -9 "$program_pid" 2>/dev/null || true
    wait "$watch_pid" 2>/dev/null || true
    program_pid=
}

# Prints the time of the first $4 (map, frame or unmap) of a window $1 (its kind and name,
# as $title) after the moment $2, waiting up to $3 seconds for it.
event_time() {
    local deadline=$((SECONDS + $3)) at
    while ((SECONDS < deadline)); do
        at=$(awk -v event="$4" -v window="$1" -v after="$2" '$1 == event && $3 " " $4 == window && $2 > after { print $2; exit }' "$work/events")
        [ -n "$at" ] && { echo "$at"; return 0; }
        sleep 0.02
    done
    echo "no $4 of $1 within $3 s" >&2
    return 1
}
map_time() { event_time "$1" "$2" "$3" map; }
frame_time() { event_time "$1" "$2" "$3" frame; }
unmap_time() { event_time "$1" "$2" "$3" unmap; }

# The empty screen while the window $1 gives way to the window $2, both after the moment
# $3, in ms.
gap_ms() {
    local gone shown
    gone=$(unmap_time "$1" "$3" 20)
    shown=$(map_time "$2" "$gone" 20)
    calc %.0f "($shown - $gone) * 1000"
}

# Milliseconds from exec to the title mapped, and to its first frame (the first drawing
# in it once mapped: what the player first sees).
startup_ms() {
    launch "$1"
    local exec_at map_at frame_at
    exec_at=$(awk '$1 == "exec" { print $2 }' "$work/events")
    map_at=$(map_time "$title" 0 20)
    frame_at=$(frame_time "$title" 0 20)
    [ "$1" = "$game" ] && gap_ms "$title" "$screen" 0 >>"$work/$2"
    stop
    calc %.0f "($map_at - $exec_at) * 1000"
    calc %.0f "($frame_at - $exec_at) * 1000" >>"$work/$3"
}

echo "Timing $starts starts of the game and of the floor..."
startup_ms "$game" gap.first frame.game >>"$work/start.game"
startup_ms "$floor" - frame.floor >>"$work/start.floor"
echo "  game $(tail -n1 "$work/start.game") ms, first frame $(tail -n1 "$work/frame.game") ms (title to menu $(cat "$work/gap.first") ms)," \
    "floor $(tail -n1 "$work/start.floor") ms, first frame $(tail -n1 "$work/frame.floor") ms"
for _ in $(seq 2 "$starts"); do
    startup_ms "$game" gap.later frame.game >>"$work/start.game"
    startup_ms "$floor" - frame.floor >>"$work/start.floor"
    echo "  game $(tail -n1 "$work/start.game") ms, first frame $(tail -n1 "$work/frame.game") ms (title to menu $(tail -n1 "$work/gap.later") ms)," \
        "floor $(tail -n1 "$work/start.floor") ms, first frame $(tail -n1 "$work/frame.floor") ms"
done

echo "Playing $runs かんたん rounds (each after ${rest_after}+${rest_for} s on the menu)..."
for run in $(seq "$runs"); do
    launch "$game"
    menu_at=$(map_time "$screen" 0 20)
    sleep "$(calc %.3f "$menu_at + $rest_after - $(now)")"
    ticks=$(cpu_ticks)
    sleep "$rest_for"
    calc %.3f "($(cpu_ticks) - $ticks) / $hz / $rest_for * 100" >>"$work/rest.game"

    menu=$(wait_window ぺちころ 5)
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove $((X + 56 + 100)) $((Y + 120 + 24))
    clicked=$(now)
    xdotool click 1 # かんたん
    calc %.0f "($(map_time "$screen" "$clicked" 10) - $clicked) * 1000" >>"$work/click.play"
    gap_ms "$screen" "$screen" "$clicked" >>"$work/gap.menu.play"
    wait_count ぺちころ 2 10 # the play screen and its intro message
    answer_message 10
    wait_count ぺちころ 1 10
    ticks=$(cpu_ticks)
    started=$(now)
    xdotool key Return # はじめる
    over=$(map_time "$message" "$started" 130)
    calc %.3f "($(cpu_ticks) - $ticks) / $hz / ($(now) - $started) * 100" >>"$work/round.cpu"
    calc %.3f "$over - $started" >>"$work/round.length"
    peak_kb >>"$work/peak.game"
    answer_message 10
    play=$(wait_window ぺちころ 5)
    eval "$(xdotool getwindowgeometry --shell "$play")"
    xdotool mousemove $((X + 488 + 68)) $((Y + 440 + 24))
    clicked=$(now)
    xdotool click 1 # めにゅーにもどる
    gap_ms "$screen" "$screen" "$clicked" >>"$work/gap.play.menu"
    stop
    echo "  run $run: round $(tail -n1 "$work/round.length") s, $(tail -n1 "$work/round.cpu") % CPU," \
        "rest $(tail -n1 "$work/rest.game") %, peak $(tail -n1 "$work/peak.game") kB," \
        "click to play screen $(tail -n1 "$work/click.play") ms, empty screen menu to play" \
        "$(tail -n1 "$work/gap.menu.play") ms, play to menu $(tail -n1 "$work/gap.play.menu") ms"
done

echo "The floor at rest..."
for _ in $(seq "$runs"); do
    launch "$floor"
    map_time "$title" 0 20 >/dev/null
    sleep 2
    ticks=$(cpu_ticks)
    sleep 10
    calc %.3f "($(cpu_ticks) - $ticks) / $hz / 10 * 100" >>"$work/rest.floor"
    peak_kb >>"$work/peak.floor"
    stop
done

mb() { calc %.1f "$(median <"$1") / 1024"; }
echo
echo "ぺちころ $(git describe --always --dirty 2>/dev/null), $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p')"
printf '%-44s %12s %12s   %s\n' figure game floor aim
printf '%-44s %12s %12s   %s\n' "start-up, exec to title mapped (ms)" "$(median <"$work/start.game")" \
    "$(median <"$work/start.floor")" "within 1.5× the floor"
printf '%-44s %12s %12s   %s\n' "start-up, exec to title's first frame (ms)" "$(median <"$work/frame.game")" \
    "$(median <"$work/frame.floor")" "within 1.5× the floor"
printf '%-44s %12s %12s   %s\n' "empty screen, title to menu, first start (ms)" "$(cat "$work/gap.first")" - \
    "at most 50 ms"
printf '%-44s %12s %12s   %s\n' "empty screen, title to menu, later (ms)" "$(median <"$work/gap.later")" - \
    "at most 50 ms"
printf '%-44s %12s %12s   %s\n' "empty screen, menu to play screen (ms)" "$(median <"$work/gap.menu.play")" - \
    "at most 50 ms"
printf '%-44s %12s %12s   %s\n' "empty screen, play screen to menu (ms)" "$(median <"$work/gap.play.menu")" - \
    "at most 50 ms"
printf '%-44s %12s %12s   %s\n' "click on かんたん to play screen shown (ms)" "$(median <"$work/click.play")" - -
printf '%-44s %12s %12s   %s\n' "peak memory VmHWM, whole round, music (MB)" "$(mb "$work/peak.game")" \
    "$(mb "$work/peak.floor")" "at most 45 MiB"
printf '%-44s %12s %12s   %s\n' "CPU of one core, round with its tune (%)" "$(median <"$work/round.cpu")" - "at most 3 %"
printf '%-44s %12s %12s   %s\n' "CPU of one core, menu at rest (%)" "$(median <"$work/rest.game")" \
    "$(median <"$work/rest.floor")" "at most 0.05 %"
printf '%-44s %12s %12s   %s\n' "かんたん round, はじめる to game over (s)" "$(median <"$work/round.length")" 101 \
    "within 0.2 s"
echo
build/bench/tools/sound/pechi_sound_benchmark build/bench/app
