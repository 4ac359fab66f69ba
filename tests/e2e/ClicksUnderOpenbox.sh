#!/usr/bin/env bash
# A round of たいへん cleared by clicks alone, under a real window manager (openbox, started
# here) on a 1280×1024 screen: once with the play screen at its layout's size, once full
# screen (F11). A click on はじめる starts the round and no key is pressed after it: every
# mole seen up on the screen (by pechi_mole_look) is clicked, at a point of its hole's
# picture that moves round from the middle to near each corner. The round ends in the clear, its clock
# still running (the figure not back at the 0 it showed before the round). Each cleared
# screen is saved as clicks-<size>.png.
# Usage: ClicksUnderOpenbox.sh <pechikoro executable> <folder for screenshots> <pechi_mole_look>
set -euo pipefail
game="$1"
shots="$2"
look="$3"
mkdir -p "$shots"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
start_xvfb "$work" 1280x1024
pids+=("$xvfb_pid")
start_openbox "$work" || fail "openbox did not start"

# The play screen's holes in layout pixels (the field's corner, 8 8, plus each hole's place
# in it), and the points of a hole's 140×140 picture that the clicks take in turn: its
# middle and near each corner. The lower ones stay above the last 12 rows, where the
# centre hole's picture lies over the top one's.
holes=("176 16" "16 192" "168 144" "312 184" "168 288")
aims=("70 70" "8 8" "132 8" "8 124" "132 124")
# The window $1's size, WIDTHxHEIGHT.
size_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}

# Plays one round of たいへん in a game of its own, the play screen at its layout's size
# (layout) or full screen (full); fails unless the clicks clear it.
play_round() {
    local mode=$1 runtime="$work/runtime-$1"
    mkdir -m 700 "$runtime"
    XDG_RUNTIME_DIR="$runtime" "$game" &
    local pid=$!
    pids+=("$pid")
    local menu play size
    menu=$(wait_titled_window "$pid" ぺちころ 20) || fail "no menu"
    click_at_layout "$menu" 447x497 447x497 $((56 + 100)) $((232 + 24)) # たいへん
    answer_message 10 || fail "no intro message"
    play=$(wait_titled_window "$pid" ぺちころ 10) || fail "no play screen"
    size=642x498
    if [ "$mode" = full ]; then
        take_keyboard "$play" || fail "the play screen does not take the keyboard"
        xdotool key F11
        size=1280x1024
        local deadline=$((SECONDS + 10))
        until [ "$(size_of "$play")" = $size ]; do
            ((SECONDS < deadline)) || fail "F11 left the play screen at $(size_of "$play")"
            sleep 0.05
        done
    fi
    [ "$(size_of "$play")" = $size ] || fail "the play screen is $(size_of "$play"), not $size"
    local s x y w h
    read -r s x y w h < <(fitted $size 642x498)
    eval "$(xdotool getwindowgeometry --shell "$play")"
    local left=$X top=$Y

    # The clock's figure (472,144, 153x57 in the layout) as it shows 0 before the round.
    local clock
    clock=$(awk -v s="$s" -v x="$x" -v y="$y" 'BEGIN { printf "%dx%d+%d+%d", 153 * s, 57 * s, x + 472 * s, y + 144 * s }')
    settled_shot "$play" "$work/before.png" || fail "the play screen is never drawn"
    timeout 10 import -window "$play" -crop "$clock" +repage "$work/clock-0.png" || fail "the play screen went"
    # はじめる, clicked until the clock moves: a click that comes while the intro's box is
    # still going is lost, one on the disabled button once the round runs does nothing.
    local deadline=$((SECONDS + 30)) clicked=-2
    until timeout 10 import -window "$play" -crop "$clock" +repage "$work/clock.png" &&
        [ "$(compare -metric AE "$work/clock-0.png" "$work/clock.png" null: 2>&1)" != 0 ]; do
        ((SECONDS < deadline)) || fail "the clock does not move after clicks on はじめる"
        if ((SECONDS - clicked >= 2)); then
            click_at_layout "$play" 642x498 $size $((488 + 68)) $((328 + 24))
            clicked=$SECONDS
        fi
        sleep 0.05
    done

    # Each hole's picture on the screen, as pechi_mole_look takes it, and the points of the
    # screen its clicks take.
    local hole bx by squares=() ax ay i
    declare -A aim=()
    for hole in 0 1 2 3 4; do
        read -r bx by <<<"${holes[$hole]}"
        squares+=("$(awk -v s="$s" -v x="$x" -v y="$y" -v bx="$bx" -v by="$by" \
            'BEGIN { printf "%d,%d,%d", x + bx * s, y + by * s, 140 * s }')")
        for i in 0 1 2 3 4; do
            read -r ax ay <<<"${aims[$i]}"
            aim[$hole.$i]=$(awk -v s="$s" -v x="$x" -v y="$y" -v bx="$bx" -v by="$by" -v ax="$ax" -v ay="$ay" -v l="$left" -v t="$top" \
                'BEGIN { printf "%d %d", l + x + (bx + ax) * s, t + y + (by + ay) * s }')
        done
    done

    # A look every 20 ms or so; whether the round's message has come, every 25 looks.
    local clicks=0 looks=0 up
    deadline=$((SECONDS + 60))
    until ((looks % 25 == 0)) && message_box >/dev/null; do
        ((SECONDS < deadline)) || fail "the round neither cleared nor ended within 60 s"
        up=$("$look" "$play" "${squares[@]}")
        looks=$((looks + 1))
        for hole in $up; do
            read -r ax ay <<<"${aim[$hole.$((clicks % 5))]}"
            xdotool mousemove "$ax" "$ay" click 1
            clicks=$((clicks + 1))
        done
        sleep 0.02
    done
    timeout 10 import -window "$play" -crop "$clock" +repage "$work/clock-end.png" || fail "the play screen went"
    timeout 10 import -window "$play" "$shots/clicks-$size.png" || true
    [ "$(compare -metric AE "$work/clock-0.png" "$work/clock-end.png" null: 2>&1)" != 0 ] ||
        fail "$mode: the round ran out of time after $clicks clicks on moles ($looks looks): not cleared"
    ok "$mode ($size): a round of たいへん cleared by $clicks clicks on moles that were up, no key pressed ($looks looks at the screen)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

play_round layout
play_round full
echo "screenshots in $shots"
