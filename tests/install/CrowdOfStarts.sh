#!/usr/bin/env bash
# A crowd of starts against a running game, as a double-click that repeats or a launcher
# that stutters makes: every start after the first ends by itself, silently, with exit
# status 0 and no window, and the running game goes on untouched. A losing start does not
# even need the display. Prints how long one start alone takes to end, and how long 19
# started together take until the last has ended.
# Usage: CrowdOfStarts.sh <pechikoro executable>
set -euo pipefail
game="$1"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
start_xvfb "$work"
pids+=("$xvfb_pid")

"$game" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
menu=$(wait_titled_window "$first" ぺちころ 15) || fail "the first game shows no menu: $(cat "$work/first.log")"
windows=$(xdotool search --onlyvisible --name '' | sort)

# Milliseconds since the epoch.
now() { date +%s%3N; }

# Starts $1 games (or the program $2) at once and waits for them all; sets $took to the
# milliseconds until the last one ended. Each must end with status 0 and say nothing.
crowd() {
    local count=$1 program=${2:-$game} i started=() begin
    begin=$(now)
    for ((i = 0; i < count; i++)); do
        "$program" >"$work/start-$i.log" 2>&1 &
        started+=($!)
    done
    for ((i = 0; i < count; i++)); do
        wait "${started[$i]}" || fail "start $((i + 1)) of $count ended with status $?: $(cat "$work/start-$i.log")"
        [ ! -s "$work/start-$i.log" ] || fail "start $((i + 1)) of $count said: $(cat "$work/start-$i.log")"
    done
    took=$(($(now) - begin))
}

alone=()
for _ in 1 2 3 4 5; do crowd 1; alone+=("$took"); done
together=()
for _ in 1 2 3; do crowd 19; together+=("$took"); done
echo "one start alone ends after ${alone[*]} ms"
echo "the last of 19 started together ends after ${together[*]} ms"
# What this machine takes to start a program that does nothing, for scale.
crowd 1 /bin/true
nothing_alone=$took
crowd 19 /bin/true
echo "for scale, /bin/true: $nothing_alone ms alone, $took ms for 19 together"

[ "$(xdotool search --onlyvisible --name '' | sort)" = "$windows" ] || fail "the starts left a window on the screen"
kill -0 "$first" 2>/dev/null || fail "the first game ended: $(cat "$work/first.log")"
# The first game still answers: its menu opens how to play.
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 208 + 100)) $((Y + 288 + 24)) click 1
wait_titled_window "$first" あそびかた 10 >/dev/null || fail "the first game no longer answers its menu"
ok "19 starts together against a running game end silently, and the game plays on"

(unset DISPLAY; "$game" >"$work/no-display.log" 2>&1) || fail "a start with no display ended with status $?: $(cat "$work/no-display.log")"
[ ! -s "$work/no-display.log" ] || fail "a start with no display said: $(cat "$work/no-display.log")"
ok "a losing start ends before it asks for a display"
