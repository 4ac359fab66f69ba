#!/usr/bin/env bash
# The messages' figures (tools/bench/MessageFigures.cpp) in a private Xvfb under openbox,
# which gives the keyboard back to the play screen as its message goes, as a desktop does;
# sound through SDL's disk driver to /dev/null (in real time, as a sound card): from Enter
# on the intro to the round's clock starting, Enter pressed again the moment the play
# screen has the keyboard back, and from the 30th hit's key to the clear message's first
# whole frame (tools/bench/MapWatch.cpp). Prints each round's pair, then the medians over
# MESSAGE_ROUNDS rounds (10). Release build in build/bench, as tools/bench.sh makes it, or
# the figures program given (one built from another commit, to set beside it).
#   tools/bench/messages.sh [figures program]
set -euo pipefail
cd "$(dirname "$0")/../.."
figures=${1:-build/bench/app/pechi_message_figures}
rounds=${MESSAGE_ROUNDS:-10}
if [ $# -eq 0 ]; then
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench --target pechi_message_figures pechi_sounds >/dev/null
fi
cmake -S tools/bench -B build/bench-floor -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench-floor --target map_watch >/dev/null

source tests/support/XvfbGame.sh
use_scratch_folder
start_xvfb "$work"
pids+=("$xvfb_pid")
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

build/bench-floor/map_watch "$figures" "$rounds" >"$work/events" 2>"$work/figures.log" ||
    fail "the figures program failed: $(cat "$work/figures.log")"

# Each round's milliseconds: Enter on the intro to the clock, and the 30th hit to the
# first whole frame of the message (a dialog) that follows it.
awk '$1 == "enter" { enter = $2 }
     $1 == "clock" { clock[++rounds] = ($2 - enter) * 1000 }
     $1 == "hit" { hit[++hits] = $2 }
     $1 == "whole" && $3 == "dialog" { whole[++wholes] = $2 }
     END {
         for (r = 1; r <= rounds; r++) {
             frame = "-"
             for (w = 1; w <= wholes; w++)
                 if (whole[w] > hit[r]) { frame = sprintf("%.1f", (whole[w] - hit[r]) * 1000); break }
             printf "%.1f %s\n", clock[r], frame
         }
     }' "$work/events" >"$work/rounds"
[ "$(wc -l <"$work/rounds")" -eq "$rounds" ] || fail "not every round was timed: $(cat "$work/events")"
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
i=0
while read -r clock frame; do
    echo "  round $((++i)): Enter on the intro to the clock $clock ms, the 30th hit to the message's first whole frame $frame ms"
done <"$work/rounds"
echo "$figures, $(nproc) cores, load $(cut -d" " -f1-3 /proc/loadavg); medians of $rounds rounds:"
echo "  Enter on the intro to the clock's start: $(cut -d' ' -f1 "$work/rounds" | median) ms"
echo "  the 30th hit to the clear message's first whole frame: $(cut -d' ' -f2 "$work/rounds" | median) ms"
