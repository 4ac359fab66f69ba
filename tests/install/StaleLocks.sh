#!/usr/bin/env bash
# The real game in an X server of its own, started over every kind of lock file a killed or
# foreign start can leave: it shows its title each time. A running game still keeps a second
# one out, silently.
# Usage: StaleLocks.sh <pechikoro executable>
set -euo pipefail
game="$1"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
start_xvfb "$work"
pids+=("$xvfb_pid")
lock="$XDG_RUNTIME_DIR/pechikoro.lock"

sleep 600 &
unrelated=$!
pids+=("$unrelated")

starts_over() {
    local what=$1 pid
    "$game" >"$work/game.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_process_window "$pid" 15 >/dev/null || fail "no window over a lock file holding $what: $(cat "$work/game.log")"
    ok "the game starts over a lock file holding $what"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

: >"$lock"; starts_over "nothing"
head -c 300 /dev/urandom >"$lock"; starts_over "random bytes"
printf '4242\npechikoro\nsome-other-host\n' >"$lock"; starts_over "another host's game"
printf '%s\npechikoro\n%s\n' "$unrelated" "$(hostname)" >"$lock"; starts_over "a live unrelated process"
printf '2147483646\npechikoro\n%s\n' "$(hostname)" >"$lock"; starts_over "a dead process"

"$game" >"$work/game.log" 2>&1 &
running=$!
pids+=("$running")
wait_process_window "$running" 15 >/dev/null || fail "no first game"
"$game" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
for _ in $(seq 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && fail "a second game is still running"
wait "$second" || fail "a second game ended with an error"
[ -z "$(xdotool search --onlyvisible --pid "$second" 2>/dev/null)" ] || fail "a second game showed a window"
kill -0 "$running" || fail "the first game did not survive the second start"
ok "a running game keeps a second one out, silently"
