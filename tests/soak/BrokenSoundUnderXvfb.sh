#!/usr/bin/env bash
# The real game, each copy in its own X server, with its sound broken in one way: the
# files missing, empty, random bytes, random bytes behind real headers (the effects then
# play as noise), links to a file that cannot be read, tunes of more than a million
# notes (spread out, or all at once), the busiest tune the game still plays, effects of
# half an hour of 8-bit sound at 8 and 2 kHz; no audio device; no soundfont, or one of
# random bytes. Each plays a whole たいへん round to its game over and is quit with やめる;
# it must end by itself with status 0, and its sound log must show that the failure was
# met. Each round must last its 30 s and, held against a copy with the game's own sounds,
# end as promptly; each copy must also start the round as promptly, stay within twice the
# memory and write no more than a few lines. The copies run side by side to keep the test
# short.
# Usage: BrokenSoundUnderXvfb.sh <pechikoro executable> <folder with its sound files>
set -euo pipefail
game="$1"
sounds="$2"
tunes=(tam-n08.mid tamau01.mid)
soundfonts=(tam-n08.sf2 tamau01.sf2) # each tune plays through its own, beside it
effects=(ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/XvfbGame.sh"

# A tune of $2 note-ons over 100 keys, in chords of $4 that are $3 ticks (about 1 ms
# each) apart, all but the first note in running status.
busy_tune() {
    perl -e 'my ($notes, $apart, $chord) = @ARGV; my $events = "\0\x90\x14\x40";
             $events .= chr($_ % $chord ? 0 : $apart) . chr(20 + $_ % 100) . "\x40" for 1 .. $notes - 1;
             $events .= "\0\xff\x2f\0";
             print "MThd", pack("Nnnn", 6, 0, 1, 480), "MTrk", pack("N", length $events), $events' "$2" "$3" "$4" >"$1"
}

# An effect of 8-bit mono sound at $2 frames a second that fills $3 bytes.
long_effect() {
    perl -e 'my ($rate, $size) = @ARGV; my $frames = $size - 44;
             print "RIFF", pack("V", $size - 8), "WAVEfmt ", pack("VvvVVvv", 16, 1, 1, $rate, $rate, 1, 8),
                   "data", pack("V", $frames), "\x80" x $frames' "$2" "$3" >"$1"
}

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
    unreadable) for file in "${tunes[@]}" "${effects[@]}"; do ln -s /proc/self/pagemap "$dir/$file"; done ;;
    many-notes | notes-at-once | busiest-allowed)
        cp "${effects[@]/#/$sounds/}" "${soundfonts[@]/#/$sounds/}" "$dir/"
        case "$2" in
        many-notes) busy_tune "$dir/tam-n08.mid" 1300000 1 1 ;;
        notes-at-once) busy_tune "$dir/tam-n08.mid" 1300000 0 1300000 ;;
        busiest-allowed) busy_tune "$dir/tam-n08.mid" $((399 * 250)) 50 250 ;; # 250 notes every 52 ms
        esac
        cp "$dir/tam-n08.mid" "$dir/tamau01.mid" ;;
    long-effects-*)
        cp "${tunes[@]/#/$sounds/}" "${soundfonts[@]/#/$sounds/}" "$dir/"
        long_effect "$dir/ose_a1.wav" "${2#long-effects-}" $((16 << 20))
        for file in "${effects[@]:1}"; do cp "$dir/ose_a1.wav" "$dir/$file"; done ;;
    *) cp "${tunes[@]/#/$sounds/}" "${soundfonts[@]/#/$sounds/}" "${effects[@]/#/$sounds/}" "$dir/" ;;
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
        wait_title_or_menu "$game_pid" 30 >/dev/null || fail "$name: no window"
        menu=$(wait_window ぺちころ 20) || fail "$name: no menu"
        eval "$(xdotool getwindowgeometry --shell "$menu")"
        xdotool mousemove $((X + 56 + 100)) $((Y + 232 + 24)) click 1 # たいへん
        clicked=$EPOCHREALTIME
        wait_count ぺちころ 2 20 || fail "$name: no intro message"
        intro=$(seconds_since "$clicked")
        answer_message 10 || fail "$name: the intro message stays"
        wait_count ぺちころ 1 10 || fail "$name: no play screen under the intro message"
        play=$(wait_window ぺちころ 5)
        started=$EPOCHREALTIME
        start_round "$play" 30 || fail "$name: Return on はじめる starts no round"
        local deadline=$((SECONDS + 120))
        until message_box >/dev/null; do
            alive
            ((SECONDS < deadline)) || fail "$name: no game-over message"
            sleep 0.1
        done
        round=$(seconds_since "$started")
        answer_message 10 || fail "$name: the game-over message stays"
        alive
        peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
        why=$(quit_from_play_screen "$play") || fail "$name: $why"
        status=0
        wait "$game_pid" || status=$?
        game_pid=
        echo "$name $intro $round $peak $(stat -c %s "$dir/game.log")" >"$dir/figures"
        [ "$status" -eq 0 ] || fail "$name: the game ended with status $status"
        [ -z "$expected" ] || grep -Eq "$expected" "$dir/game.log" ||
            fail "$name: the sound log does not show the failure: $(head -c 4096 "$dir/game.log")"
        ok "$name: a whole round and a clean end"
    ) >"$dir/result" 2>&1
}

seconds_since() { awk -v now="$EPOCHREALTIME" -v then="$1" 'BEGIN { print now - then }'; }

# Holds each copy's figures against those of the copy with the game's own sounds: a
# round must last no less than its 30 s (its clock never runs ahead; a second is left for
# the moment between the key and its note), its peak memory stay under twice the other's,
# and its log under 16 KB. Fourteen games on two cores start late and tick late, by
# seconds when the machine is busy besides: the intro's 15 s and the round's 15 s past
# the other's only catch a game that a broken sound holds up, never a busy machine.
check_figures() {
    local name intro round peak log failed=0
    [ -s "$work/own-sounds/figures" ] || return 1
    read -r _ _ normal_round normal_peak _ <"$work/own-sounds/figures"
    printf '%-18s %9s %9s %12s %10s\n' case "intro s" "round s" "peak KiB" "log bytes"
    while read -r name intro round peak log; do
        printf '%-18s %9.2f %9.2f %12d %10d\n' "$name" "$intro" "$round" "$peak" "$log"
        if awk -v intro="$intro" -v round="$round" -v peak="$peak" -v written="$log" -v r="$normal_round" -v p="$normal_peak" \
            'BEGIN { exit !(intro > 15 || round < 29 || round - r > 15 || peak > 2 * p || written > 16384) }'; then
            echo "FAIL: $name is slower, shorter or longer, bigger or wordier than a copy with its own sounds"
            failed=1
        fi
    done < <(cat "$work"/*/figures)
    return "$failed"
}

export QT_LOGGING_RULES='pechi.sound=true'
export SDL_AUDIODRIVER=dummy
pids=()
play_case own-sounds '' & pids+=($!)
play_case missing 'not a readable.*tam-n08' & pids+=($!)
play_case empty 'not a readable.*tam-n08' & pids+=($!)
play_case random 'not a readable.*tam-n08' & pids+=($!)
play_case headers 'not a readable.*tam-n08' & pids+=($!)
SDL_AUDIODRIVER=nosuchdriver play_case no-device 'no audio|audio device' & pids+=($!)
SDL_FORCE_SOUNDFONTS=1 SDL_SOUNDFONTS="$work/none.sf2" play_case no-soundfont 'cannot play' & pids+=($!)
head -c 65536 /dev/urandom >"$work/random.sf2"
SDL_FORCE_SOUNDFONTS=1 SDL_SOUNDFONTS="$work/random.sf2" play_case random-soundfont 'SoundFont|cannot play' & pids+=($!)

play_case unreadable 'not a readable.*tam-n08' & pids+=($!)
play_case many-notes 'tam-n08.*more than' & pids+=($!)
play_case notes-at-once 'tam-n08.*more than' & pids+=($!)
play_case busiest-allowed '' & pids+=($!)
play_case long-effects-8000 'ose_a1.*larger than' & pids+=($!)
play_case long-effects-2000 'ose_a1.*larger than' & pids+=($!)

failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
cat "$work"/*/result
check_figures || failed=1
exit "$failed"
