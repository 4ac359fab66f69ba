#!/usr/bin/env bash
# The play screen made larger, on a 1920×1080 screen under openbox, with the play tune
# sounding through SDL's disk driver (to /dev/null, in real time): the time from F11, and
# from the window manager's maximise, to the first whole frame at the new size; peak
# memory (VmHWM) and the CPU share of a round at full screen against a round at the
# layout's size. Each figure is the median over BIG_RUNS runs (3); a run plays two rounds
# for BIG_ROUND seconds (30) each. A game that has no full screen (an older build) gives
# the layout-size figures alone.
#   tools/bench/big-screens.sh [game]        default: build/default/app/pechikoro
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/default/app/pechikoro}
runs=${BIG_RUNS:-3}
round_for=${BIG_ROUND:-30}
cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-floor --target resize_watch >/dev/null
watch=build/bench-floor/resize_watch

source tests/support/XvfbGame.sh
use_scratch_folder
start_xvfb "$work" 1920x1080
pids+=("$xvfb_pid")
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
hz=$(getconf CLK_TCK)
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
size_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}
focus() { until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do xdotool windowactivate "$1" 2>/dev/null || true; sleep 0.1; done; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Milliseconds to the first whole frame at a new size once the command given has been
# sent to resize the window $2 of the game $1; those to the last drawing that follows it
# (the pictures made for the size, where the first frame stretched others) go to
# $work/<the file named by $3>.settled, the game's processor time meanwhile (in steps of
# 1000/CLK_TCK ms) to $work/<$3>.cpu.
frame_ms() {
    local pid=$1 window=$2 figure=$3 ticks
    shift 3
    ticks=$(cpu_ticks "$pid")
    "$watch" "$window" "$@" | awk -v settled="$work/$figure.settled" \
        '$1 == "frame" { print $2 } $1 == "settled" { print $2 >>settled }'
    echo $((($(cpu_ticks "$pid") - ticks) * 1000 / hz)) >>"$work/$figure.cpu"
}

# Waits for the window $1 to be (=) or not to be (!=) of the size $3, then for its picture.
wait_size() {
    until [ "$(size_of "$1")" "$2" "$3" ]; do sleep 0.05; done
    sleep 0.5
}

# One run: the play screen of かんたん, its intro answered; with "full", F11 and the
# maximise timed five times each and the round played at full screen. Leaves the figures
# in $work/<mode>.*.
run() {
    local mode=$1
    local runtime="$work/runtime-$mode-$2"
    mkdir -m 700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" "$game" >"$work/game.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local menu play
    menu=$(wait_titled_window "$pid" ぺちころ 20) || fail "no menu"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove $((X + 56 + 100)) $((Y + 120 + 24)) click 1 # かんたん
    answer_message 10 || fail "no intro message"
    play=$(wait_titled_window "$pid" ぺちころ 10) || fail "no play screen"
    focus "$play"
    sleep 1
    if [ "$mode" = full ]; then
        [ "$(size_of "$play")" = 642x498 ] || fail "the play screen is $(size_of "$play")"
        frame_ms "$pid" "$play" first xdotool key F11 >"$work/first.ms" || true
        if ! [ -s "$work/first.ms" ]; then
            echo "  this game has no full screen"
            kill -9 "$pid"
            wait "$pid" 2>/dev/null || true
            return 0
        fi
        cat "$work/first.ms" >>"$work/f11.first.ms"
        wait_size "$play" = 1920x1080
        for _ in 1 2 3 4 5; do
            xdotool key F11
            wait_size "$play" = 642x498
            frame_ms "$pid" "$play" f11 xdotool key F11 >>"$work/f11.ms"
            wait_size "$play" = 1920x1080
        done
        xdotool key F11
        wait_size "$play" = 642x498
        for _ in 1 2 3 4 5; do
            frame_ms "$pid" "$play" maximise wmctrl -i -r "$play" -b add,maximized_vert,maximized_horz >>"$work/maximise.ms"
            wait_size "$play" != 642x498
            wmctrl -i -r "$play" -b remove,maximized_vert,maximized_horz
            wait_size "$play" = 642x498
        done
        xdotool key F11
        wait_size "$play" = 1920x1080
    fi
    xdotool key Return # はじめる
    sleep 2
    local ticks
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$round_for"
    awk -v before="$ticks" -v hz="$hz" -v s="$round_for" '{ printf "%.3f\n", ($14 + $15 - before) / hz / s * 100 }' \
        "/proc/$pid/stat" >>"$work/$mode.cpu"
    awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" >>"$work/$mode.peak"
    echo "  $mode: CPU $(tail -n1 "$work/$mode.cpu") %, VmHWM $(tail -n1 "$work/$mode.peak") kB"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

echo "Playing $runs rounds at the layout's size and $runs at full screen on 1920x1080 ($game)..."
for i in $(seq "$runs"); do
    run layout "$i"
    run full "$i"
done
kill "$xvfb_pid"
echo
echo "$game ($(git describe --always --dirty 2>/dev/null) here), $(nproc) cores, load $(cut -d" " -f1-3 /proc/loadavg); medians of $runs runs"
printf '%-58s %10s   %s\n' figure value aim
printf '%-58s %10s   %s\n' "peak memory VmHWM, round at the layout's size (MiB)" \
    "$(median <"$work/layout.peak" | awk '{ printf "%.1f", $1 / 1024 }')" -
printf '%-58s %10s   %s\n' "CPU of one core, round at the layout's size (%)" "$(median <"$work/layout.cpu")" "at most 3 %"
if [ -s "$work/full.peak" ]; then
    printf '%-58s %10s   %s\n' "peak memory VmHWM, round at full screen 1920x1080 (MiB)" \
        "$(median <"$work/full.peak" | awk '{ printf "%.1f", $1 / 1024 }')" -
    printf '%-58s %10s   %s\n' "  full screen over the layout's size (MiB)" \
        "$(awk -v f="$(median <"$work/full.peak")" -v l="$(median <"$work/layout.peak")" 'BEGIN { printf "%+.1f", (f - l) / 1024 }')" \
        "at most +10 MiB"
    printf '%-58s %10s   %s\n' "CPU of one core, round at full screen 1920x1080 (%)" "$(median <"$work/full.cpu")" "at most 3.5 %"
    printf '%-58s %10s   %s\n' "F11 to the first whole full-screen frame, first (ms)" "$(median <"$work/f11.first.ms")" \
        "at most 100 ms"
    printf '%-58s %10s   %s\n' "F11 to the first whole full-screen frame, later (ms)" "$(median <"$work/f11.ms")" \
        "at most 100 ms"
    printf '%-58s %10s   %s\n' "maximise to the first whole maximised frame (ms)" "$(median <"$work/maximise.ms")" \
        "at most 100 ms"
    printf '%-58s %10s   %s\n' "  to its last picture drawn: first F11, later, maximise (ms)" \
        "$(median <"$work/first.settled") $(median <"$work/f11.settled") $(median <"$work/maximise.settled")" -
    printf '%-58s %10s   %s\n' "  the game's processor time in it: first F11, later, maximise (ms)" \
        "$(median <"$work/first.cpu") $(median <"$work/f11.cpu") $(median <"$work/maximise.cpu")" -
fi
