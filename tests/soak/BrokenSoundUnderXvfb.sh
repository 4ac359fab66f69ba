#!/usr/bin/env bash
# The real game, each copy in its own X server, with its sound broken in one way: the
# files missing, empty, random bytes, random bytes behind real headers (the effects then
# play as noise); no audio device; no soundfont, or one of random bytes. Each plays a whole たいへん round to its game over
# and is quit with やめる; it must end by itself with status 0, and its sound log must
# show that the failure was met. The copies run side by side to keep the test short.
# Usage: BrokenSoundUnderXvfb.sh <pechikoro executable> <folder with its sound files>
set -euo pipefail
game="$1"
sounds="$2"
tunes=(tam-n08.mid tamau01.mid)
effects=(ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../install/XvfbGame.sh"

# Lays out a copy of the game in $1 with its sounds made as case $2 wants them.
lay_out() {
    local dir="$1" file
    mkdir -p "$dir"
    cp "$game" "$dir/pechikoro"
    case "$2" in
    missing) ;;
    empty) for file in "${tunes[@]}" "${effects[@]}"; do : >"$dir/$file"; done ;;
    random) for file in "${tunes[@]}" "${effects[@]}"; do head -c 8192 /dev/urandom >"$dir/$file"; done ;;
    headers)
        for file in "${tunes[@]}"; do
            { printf 'MThd\0\0\0\6\0\1\0\2\1\340MTrk\0\0\20\0'; head -c 4096 /dev/urandom; } >"$dir/$file"
        done
        for file in "${effects[@]}"; do
            { printf 'RIFF\4\40\0\0WAVEfmt \20\0\0\0\1\0\2\0\104\254\0\0\20\261\2\0\4\0\20\0data\0\40\0\0'
              head -c 8192 /dev/urandom; } >"$dir/$file"
        done ;;
    *) cp "${tunes[@]/#/$sounds/}" "${effects[@]/#/$sounds/}" "$dir/" ;;
    esac
}

# Plays one case in its own X server; what went wrong is in $1/result.
play_case() {
    local name="$1" expected="$2" dir="$work/$1"
    lay_out "$dir" "$name"
    (
        game_pid=
        trap '{ [ -z "$game_pid" ] || kill -9 "$game_pid"; kill "$xvfb_pid"; } 2>/dev/null || true' EXIT
        start_xvfb "$dir"
        fail() {
            echo "FAIL: $*"
            echo "windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | tr '\n' '|')" \
                "focus: $(xdotool getwindowfocus -f 2>/dev/null)"
            tail -n20 "$dir/game.log"
            exit 1
        }
        alive() { kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended early"; }
        (cd "$dir" && exec ./pechikoro) >"$dir/game.log" 2>&1 &
        game_pid=$!
        # The title shows for a single second, which seven games starting at once can
        # hide from the poll: any of the game's windows will do.
        wait_window '(Form1|ぺちころ)' 30 >/dev/null || fail "$name: no window"
        menu=$(wait_window ぺちころ 20) || fail "$name: no menu"
        eval "$(xdotool getwindowgeometry --shell "$menu")"
        xdotool mousemove $((X + 56 + 100)) $((Y + 232 + 24)) click 1 # たいへん
        wait_count ぺちころ 2 20 || fail "$name: no intro message"
        answer_message 10 || fail "$name: the intro message stays"
        wait_count ぺちころ 1 10 || fail "$name: no play screen under the intro message"
        play=$(wait_window ぺちころ 5)
        xdotool key Return # はじめる has the focus
        sleep 25
        alive
        wait_count ぺちころ 2 30 || { alive; fail "$name: no game-over message"; }
        answer_message 10 || fail "$name: the game-over message stays"
        alive
        eval "$(xdotool getwindowgeometry --shell "$play")"
        xdotool mousemove $((X + 488 + 68)) $((Y + 384 + 24)) click 1 # やめる
        wait_count ぺちころ 2 10 || fail "$name: no farewell"
        answer_message 10 || fail "$name: the farewell stays"
        status=0
        wait "$game_pid" || status=$?
        game_pid=
        [ "$status" -eq 0 ] || fail "$name: the game ended with status $status"
        grep -Eq "$expected" "$dir/game.log" || fail "$name: the sound log does not show the failure: $(cat "$dir/game.log")"
        ok "$name: a whole round and a clean end"
    ) >"$dir/result" 2>&1
}

export QT_LOGGING_RULES='pechi.sound=true'
export SDL_AUDIODRIVER=dummy
pids=()
play_case missing 'not a readable.*tam-n08' & pids+=($!)
play_case empty 'not a readable.*tam-n08' & pids+=($!)
play_case random 'not a readable.*tam-n08' & pids+=($!)
play_case headers 'not a readable.*tam-n08' & pids+=($!)
SDL_AUDIODRIVER=nosuchdriver play_case no-device 'no audio|audio device' & pids+=($!)
SDL_FORCE_SOUNDFONTS=1 SDL_SOUNDFONTS="$work/none.sf2" play_case no-soundfont 'cannot play' & pids+=($!)
head -c 65536 /dev/urandom >"$work/random.sf2"
SDL_FORCE_SOUNDFONTS=1 SDL_SOUNDFONTS="$work/random.sf2" play_case random-soundfont 'SoundFont|cannot play' & pids+=($!)

failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
cat "$work"/*/result
exit "$failed"
