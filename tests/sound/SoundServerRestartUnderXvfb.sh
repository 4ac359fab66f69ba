#!/usr/bin/env bash
# The real game on a PulseAudio server of the test's own, with one null sink whose monitor
# the test records: the server is killed and started again while the menu's tune plays and
# in the middle of a round. While the server is away the game plays on in silence and
# does not spin; once it is back the music is heard again. The game's stream shows in the
# desktop's mixer as ぺちころ, with the role "game" and the game's icon.
# Prints the figures: the server's start, the music back after the game can reach the
# server again, the game's share of a core while the server is away. The music is meant
# back within 2 s, a speed the figures show; the test fails only where it never comes back,
# as for a game that does not open its device again: the rest of the tune (more than a
# minute) or the round's end stays silent, past the recorder's 30 s.
# Usage: SoundServerRestartUnderXvfb.sh <pechikoro executable>
set -euo pipefail
game="$1"
source "$(dirname "$0")/../support/XvfbGame.sh"
use_scratch_folder
start_xvfb "$work"
pids+=("$xvfb_pid")

# A user-mode server in folders of the test's own, which also serves root (as in CI) and
# finds no session bus, desktop or other server. The test's own tools reach it on a socket
# of their own, the game on another.
export HOME="$work/home" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/pulse-state"
export PULSE_SERVER="unix:$work/pulse/test"
game_server="unix:$work/pulse/native"
mkdir -p -m 700 "$HOME" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
server_pid=

# Starts the server, and the recorder (see first_sound) with $1 as its deadline, leaving
# its process id in $recorder and the moment it hears sound in $work/heard. Once the
# recorder takes sound the game's socket opens: the null sink plays its first 2 s in one
# block and heeds the recorder's 20 ms only after that, which would otherwise delay the
# game's first sound by as much, as no real device does. Leaves the seconds the server
# took to start in $server_start and the moment the game could reach it in $server_ready.
start_server() {
    local launched=$EPOCHREALTIME deadline=$((SECONDS + 30))
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --realtime=no --high-priority=no \
        --load="module-null-sink sink_name=probe rate=44100" \
        --load="module-native-protocol-unix socket=${PULSE_SERVER#unix:} auth-anonymous=1" \
        --log-target=stderr >>"$work/server.log" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    until pactl info >/dev/null 2>&1; do
        kill -0 "$server_pid" 2>/dev/null || fail "the sound server ended: $(tail -n5 "$work/server.log")"
        ((SECONDS < deadline)) || fail "the sound server takes no clients"
        sleep 0.02
    done
    server_start=$(awk -v now="$EPOCHREALTIME" -v then="$launched" 'BEGIN { printf "%.3f", now - then }')
    rm -f "$work/flowing"
    first_sound "$1" "$work/flowing" >"$work/heard" &
    recorder=$!
    pids+=("$recorder")
    until [ -e "$work/flowing" ]; do
        ((SECONDS < deadline)) || fail "the null sink's monitor gives nothing"
        sleep 0.02
    done
    pactl load-module module-native-protocol-unix "socket=${game_server#unix:}" auth-anonymous=1 >/dev/null
    server_ready=$EPOCHREALTIME
}

# Ends the server with signal $1 and waits until it is gone.
stop_server() {
    kill "-$1" "$server_pid"
    local deadline=$((SECONDS + 10))
    while kill -0 "$server_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the sound server does not end on SIG$1"
        sleep 0.02
    done
    wait "$server_pid" 2>/dev/null || true
}

# Records the null sink's monitor in blocks of 20 ms until it carries sound, for at most
# $1 seconds; creates the file $2 (if given) once sound of any kind comes, and prints the
# moment, as EPOCHREALTIME gives it, when the block with the first sound reached the test.
# Each block is timed as it arrives: the recorder's own delay counts against the game.
first_sound() {
    python3 - "$1" "${2:-}" <<'EOF'
import array, select, subprocess, sys, time
deadline = time.time() + float(sys.argv[1])
recorder = subprocess.Popen(["parec", "--device=probe.monitor", "--raw", "--format=s16le", "--rate=44100",
                             "--channels=2", "--latency-msec=20"], stdout=subprocess.PIPE)
pending = b""
try:
    while time.time() < deadline:
        if not select.select([recorder.stdout], [], [], 0.1)[0]:
            continue
        block = recorder.stdout.read1(65536)
        if not block:
            sys.exit("the recorder ended")
        arrived = time.time()
        if sys.argv[2]:
            open(sys.argv[2], "w").close()
        pending += block
        whole = len(pending) // 2 * 2
        samples = array.array("h", pending[:whole])
        pending = pending[whole:]
        # The null sink gives exact zeros for silence; -50 dBFS is sound.
        if any(abs(sample) > 100 for sample in samples):
            print(f"{arrived:.6f}")
            sys.exit(0)
    sys.exit(f"no sound within {sys.argv[1]} s")
finally:
    recorder.kill()
EOF
}

# The game's processor time in seconds, its threads' together.
cpu_seconds() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.3f\n", ($14 + $15) / tick }' "/proc/$game_pid/stat"; }

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(tail -n20 "$work/game.log")"; }

# Kills the server with signal $1 while the music plays, keeps it away for $2 seconds and
# starts it again; the music must come back. Named $3 in the figures; leaves the game's
# share of a core while the server was away in $away_share (a fraction).
restart_while_playing() {
    local signal="$1" away="$2" name="$3" before after back
    stop_server "$signal"
    before=$(cpu_seconds)
    sleep "$away"
    after=$(cpu_seconds)
    alive
    away_share=$(awk -v a="$after" -v b="$before" -v s="$away" 'BEGIN { printf "%.4f", (a - b) / s }')
    start_server 30
    wait "$recorder" || fail "$name: no music after the server came back: $(tail -n20 "$work/game.log")"
    back=$(awk -v heard="$(cat "$work/heard")" -v ready="$server_ready" 'BEGIN { printf "%.3f", heard - ready }')
    echo "figures: $name: server killed (SIG$signal) and away for $away s, the game meanwhile at" \
        "$(awk -v f="$away_share" 'BEGIN { printf "%.1f", 100 * f }') % of a core;" \
        "the server took $server_start s to start again; the music reached the recorder $back s after the" \
        "game's socket opened"
    ok "$name: the music is back after the server's restart"
}

# The properties the desktop's mixer shows for the game's stream, as the server has them.
check_stream() {
    local streams
    streams=$(pactl list sink-inputs)
    for property in 'application.name = "ぺちころ"' 'media.name = "ぺちころ"' 'media.role = "game"' \
        'application.icon_name = "pechikoro"'; do
        grep -qF "$property" <<<"$streams" || fail "$1: the stream lacks $property: $streams"
    done
    ok "$1: the stream is ぺちころ, role game, icon pechikoro"
}

start_server 60
echo "figures: the sound server took $server_start s to start"
PULSE_SERVER="$game_server" QT_LOGGING_RULES='pechi.sound=true' SDL_AUDIODRIVER=pulseaudio "$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
menu=$(wait_window ぺちころ 30) || fail "no menu: $(cat "$work/game.log")"
wait "$recorder" || fail "the menu's tune is not heard: $(cat "$work/game.log")"
check_stream "menu"

# On the menu nothing moves but the tune: the processor time while the server is away is
# the sound thread's alone. A game that spins on the lost device takes a whole core.
restart_while_playing KILL 3 "menu"
awk -v f="$away_share" 'BEGIN { exit !(f < 0.1) }' || fail "menu: the game spun while the server was away"
check_stream "menu, after the restart"
grep -q "the audio device is lost" "$work/game.log" || fail "the game did not notice the lost device: $(cat "$work/game.log")"

eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 56 + 100)) $((Y + 232 + 24)) click 1 # たいへん
wait_count ぺちころ 2 20 || fail "no intro message"
answer_message 10 || fail "the intro message stays"
wait_count ぺちころ 1 10 || fail "no play screen under the intro message"
play=$(wait_window ぺちころ 5)
start_round "$play" 30 || fail "Return on はじめる starts no round"
first_sound 15 >/dev/null || fail "the round's tune is not heard: $(tail -n20 "$work/game.log")"
restart_while_playing TERM 2 "mid-round"
check_stream "mid-round, after the restart"

wait_count ぺちころ 2 60 || { alive; fail "no game-over message"; }
answer_message 10 || fail "the game-over message stays"
why=$(quit_from_play_screen "$play") || fail "$why"
status=0
wait "$game_pid" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(tail -n20 "$work/game.log")"
ok "the round went on to its end, and the game ended cleanly"
