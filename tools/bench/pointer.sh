#!/usr/bin/env bash
# The mouse beside the keyboard on the play screen, in a private Xvfb with the play tune
# sounding (SDL's disk driver, to /dev/null, in real time):
# - a press to the hole's picture on the screen (tools/bench/PressWatch.cpp): an XTEST key
#   press and an XTEST press of the mouse's button on the hole, in turn, on moles as they
#   come up in かんたん rounds (28 presses a round, short of the clear), and the same on the
#   one-picture floor (tools/bench/PictureFloor.cpp); median and p95 of each;
# - the game's share of a core over a round while the pointer sweeps the field without stop
#   (tools/bench/PointerSweep.cpp), beside a round with the pointer still, off the window.
# A game whose clicks strike nothing (an older build) loses every click: its clicks are "–".
# Release build in build/bench, as tools/bench.sh makes it, or the game given.
#   tools/bench/pointer.sh [game]      POINTER_PRESSES=200 of each, POINTER_RUNS=3 rounds of each
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/bench/app/pechikoro}
presses=${POINTER_PRESSES:-200}
runs=${POINTER_RUNS:-3}
round_for=30
if [ $# -eq 0 ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench --target pechikoro >/dev/null
fi
cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-floor --target picture_floor press_watch pointer_sweep >/dev/null
bench=build/bench-floor

source tests/support/XvfbGame.sh
use_scratch_folder
start_xvfb "$work"
pids+=("$xvfb_pid")
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
hz=$(getconf CLK_TCK)

# The holes' pictures in the play screen at its layout's size, with their keys.
holes=(176,16,140,Up 16,192,140,Left 168,144,140,Return 312,184,140,Right 168,288,140,Down)

# Median and 95th percentile of the numbers on standard input: "median p95", or "– –".
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (!NR) { print "– –"; exit }
        i = int(NR * 0.95 + 0.999999); if (i > NR) i = NR
        printf "%.2f %.2f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[i] }'
}

give_keyboard() {
    local deadline=$((SECONDS + 10))
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
        ((SECONDS < deadline)) || fail "the window $1 does not take the keyboard"
        xdotool windowfocus "$1" 2>/dev/null || true
        sleep 0.05
    done
}

# Starts the game with a runtime folder of its own and opens かんたん's play screen; leaves
# the game's process in $pid and its play screen in $play.
run=0
open_play_screen() {
    local runtime="$work/runtime-$((++run))"
    mkdir -m 700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" "$game" >"$work/game.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    local menu
    menu=$(wait_titled_window "$pid" ぺちころ 20) || fail "no menu"
    sleep 1
    click_at_layout "$menu" 447x497 447x497 $((56 + 100)) $((120 + 24)) # かんたん
    answer_message 10 || fail "no intro message"
    play=$(wait_titled_window "$pid" ぺちころ 10) || fail "no play screen"
    give_keyboard "$play"
}

end_game() {
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

echo "Timing $presses presses of each on the one-picture floor..."
"$bench/picture_floor" >/dev/null 2>&1 &
floor_pid=$!
pids+=("$floor_pid")
floor=$(wait_window ぺちころ 20) || fail "no floor window"
sleep 1
give_keyboard "$floor"
"$bench/press_watch" --always "$floor" $((2 * presses)) 16,192,140,Left >"$work/floor.times"
kill -9 "$floor_pid"
wait "$floor_pid" 2>/dev/null || true

echo "Timing $presses presses of each on moles in かんたん rounds ($game)..."
: >"$work/game.times"
until (($(grep -c . "$work/game.times") >= 2 * presses)); do
    open_play_screen
    start_round "$play" 30 || fail "the round does not start"
    "$bench/press_watch" "$play" 28 "${holes[@]}" >>"$work/game.times"
    end_game
    echo "  $(grep -c '^key [0-9]' "$work/game.times") keys, $(grep -c '^button [0-9]' "$work/game.times") clicks" \
        "($(grep -c lost "$work/game.times") lost)"
done

echo "Playing $runs rounds with the pointer sweeping the field and $runs with it still..."
for i in $(seq "$runs"); do
    for mode in sweep still; do
        open_play_screen
        eval "$(xdotool getwindowgeometry --shell "$play")"
        xdotool mousemove $((X + WIDTH + 20)) $((Y + HEIGHT / 2))
        start_round "$play" 30 || fail "the round does not start"
        sleep 2
        ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        if [ "$mode" = sweep ]; then
            "$bench/pointer_sweep" "$round_for" $((X + 8)) $((Y + 8)) 457 481
        else
            sleep "$round_for"
        fi
        awk -v before="$ticks" -v hz="$hz" -v s="$round_for" '{ printf "%.3f\n", ($14 + $15 - before) / hz / s * 100 }' \
            "/proc/$pid/stat" >>"$work/$mode.cpu"
        end_game
        echo "  $mode: $(tail -n1 "$work/$mode.cpu") %"
    done
done
kill "$xvfb_pid"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
times_of() { awk -v kind="$1" '$1 == kind && $2 != "lost" { print $2 }' "$2" | spread; }
echo
echo "$game ($(git describe --always --dirty 2>/dev/null) here), $(nproc) cores, load $(cut -d" " -f1-3 /proc/loadavg)"
printf '%-52s %16s %16s   %s\n' figure game floor aim
for kind in key button; do
    read -r gm gp < <(times_of "$kind" "$work/game.times")
    read -r fm fp < <(times_of "$kind" "$work/floor.times")
    printf '%-52s %16s %16s   %s\n' "XTEST $kind press to the hole's picture, median, p95 (ms)" \
        "$gm, $gp" "$fm, $fp" "median at most 1.5× the floor, p95 at most 16.7"
done
printf '%-52s %16s %16s   %s\n' "  lost (no picture within 300 ms): keys, clicks" \
    "$(grep -c '^key lost' "$work/game.times" || true), $(grep -c '^button lost' "$work/game.times" || true)" \
    "$(grep -c '^key lost' "$work/floor.times" || true), $(grep -c '^button lost' "$work/floor.times" || true)" -
printf '%-52s %16s %16s   %s\n' "CPU of one core, round, pointer sweeping the field (%)" "$(median <"$work/sweep.cpu")" - "at most 3 %"
printf '%-52s %16s %16s   %s\n' "CPU of one core, round, pointer still (%)" "$(median <"$work/still.cpu")" - -
