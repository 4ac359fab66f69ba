#!/usr/bin/env bash
# The real game, started again and again and ended at a random moment of its first two
# seconds, while its sound thread opens the device and loads the soundfont: by おわり as
# soon as the menu shows, by SIGTERM or by SIGKILL. Each start must end within a second of
# being told, without a crash or a sanitizer report, and the next start must come up.
# Usage: QuitAtAnyMomentUnderXvfb.sh <pechikoro executable> [starts, 20 by default; 200 for a full run]
set -euo pipefail
game="$1"
starts="${2:-20}"
work=$(mktemp -d)
game_pid=
cleanup() {
    { [ -z "$game_pid" ] || kill -9 "$game_pid"; [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid"; } 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/XvfbGame.sh"
start_xvfb "$work"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
bound=$(end_bound "$game" 1)
now() { date +%s.%N; }
elapsed() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.2f", to - from }'; }

# Waits up to $1 seconds for the game to end; its status is left in $status.
ended_within() {
    local deadline
    deadline=$(awk -v now="$(now)" -v wait="$1" 'BEGIN { printf "%.3f", now + wait }')
    while kill -0 "$game_pid" 2>/dev/null; do
        awk -v now="$(now)" -v deadline="$deadline" 'BEGIN { exit !(now < deadline) }' || return 1
        sleep 0.02
    done
    status=0
    wait "$game_pid" || status=$?
    game_pid=
}

# Ends the game by おわり as soon as its menu shows.
quit_at_once() {
    menu=$(wait_window ぺちころ 20) || fail "start $1: no menu: $(cat "$work/game.log")"
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove $((X + 56 + 100)) $((Y + 344 + 24)) click 1 # おわり
    answer_message 10 || fail "start $1: no farewell"
}

random_moment() { awk -v r=$RANDOM 'BEGIN { printf "%.2f", r % 200 / 100 }'; }

# The last start always shows its menu: whatever the one before it left behind.
for start in $(seq "$starts"); do
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    case $((start == starts ? 0 : RANDOM % 3)) in
    0) how=おわり expected=0; quit_at_once "$start" ;;
    1) how="SIGTERM after $(random_moment) s" expected=143; sleep "${how//[^0-9.]/}"; kill -TERM "$game_pid" ;;
    2) how="SIGKILL after $(random_moment) s" expected=137; sleep "${how//[^0-9.]/}"; kill -KILL "$game_pid" ;;
    esac
    ended_within "$bound" || fail "start $start ($how): still running $bound s later"
    [ "$status" -eq "$expected" ] || fail "start $start ($how): ended with status $status: $(cat "$work/game.log")"
    ! grep -q Sanitizer "$work/game.log" || fail "start $start ($how): $(cat "$work/game.log")"
done 2>/dev/null
ok "$starts starts, each ended at once, and the last came up as always"
