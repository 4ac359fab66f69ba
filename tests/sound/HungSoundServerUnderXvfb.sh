#!/usr/bin/env bash
# The real game with a sound server that takes the connection and never answers: the
# title and the menu come as always, the game plays on in silence, and おわり ends it at
# once although the device never opened.
# Usage: HungSoundServerUnderXvfb.sh <pechikoro executable>
set -euo pipefail
game="$1"
work=$(mktemp -d)
game_pid=
server_pid=
cleanup() {
    { [ -z "$game_pid" ] || kill -9 "$game_pid"; [ -z "$server_pid" ] || kill "$server_pid"
      [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid"; } 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/XvfbGame.sh"
start_xvfb "$work"

# Accepts every connection, notes it, and says nothing.
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen()
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    open(sys.argv[2], "a").write("connected\n")
' "$work/pulse" "$work/connections" &
server_pid=$!
for _ in $(seq 100); do [ -S "$work/pulse" ] && break; sleep 0.05; done

started=$EPOCHREALTIME
PULSE_SERVER="unix:$work/pulse" SDL_AUDIODRIVER=pulseaudio QT_LOGGING_RULES='pechi.sound=true' \
    "$game" >"$work/game.log" 2>&1 &
game_pid=$!
# The sound thread reaches the server while the title shows; from then on the server
# holds it, and a window that waited for sound would never come.
for _ in $(seq 600); do [ -s "$work/connections" ] && break; sleep 0.05; done
[ -s "$work/connections" ] || fail "the game never reached the sound server: $(cat "$work/game.log")"
menu=$(wait_window ぺちころ 60) || fail "no menu while the sound server is hung: $(cat "$work/game.log")"
ok "the menu came with the sound server hung," \
    "$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.2f", to - from }') s after the start"

eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 56 + 100)) $((Y + 344 + 24)) click 1 # おわり
answer_message 10 || fail "no farewell"
answered=$SECONDS
status=0
wait "$game_pid" || status=$?
game_pid=
bound=$(end_bound "$game" 3)
((SECONDS - answered <= bound)) || fail "the game took $((SECONDS - answered)) s to end"
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.log")"
grep -q "does not answer" "$work/game.log" || fail "the device did not hang after all: $(cat "$work/game.log")"
ok "おわり ends the game with the sound server hung"
