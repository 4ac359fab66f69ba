#!/usr/bin/env bash
# The real game under a window manager (openbox) while its screen changes under it, as a
# desktop's display settings change it: the screen shrinks from 1920×1080 to 640×480 with
# the menu open, a play screen opened then fits the small screen, the screen grows back
# during the play screen, and shrinks again during a round. After each change the window
# shows whole on the screen's work area, at its layout's size at the scale the game would
# start at on that screen (1 on 1920×1080; 0.85 on 640×480, whose work area less openbox's
# frames holds the play screen at 0.85), and the game plays on. The arithmetic for every
# other screen and window is in tests/app.
# Usage: ScreensThatChange.sh <pechikoro executable>
set -euo pipefail
game="$1"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
# The largest the screen will be: Xvfb's screen never grows past its size at start.
start_xvfb "$work" 1920x1080
pids+=("$xvfb_pid")

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null
    exit 1
}

start_openbox "$work" || fail "openbox did not start"

xrandr --newmode 640x480 25.175 640 656 752 800 480 490 492 525
xrandr --addmode screen 640x480

# Sets the screen's size, $1 (WIDTHxHEIGHT), and waits for the window manager's work area
# to follow it.
screen_size() {
    xrandr --output screen --mode "$1" --fb "$1"
    local deadline=$((SECONDS + 10))
    until xprop -root _NET_WORKAREA | grep -q "= 0, 0, ${1%x*}, ${1#*x}\(,\|$\)"; do
        ((SECONDS < deadline)) || fail "the work area is not ${1}: $(xprop -root _NET_WORKAREA)"
        sleep 0.05
    done
    screen=$1
}

geometry() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Each window's size at its layout's own scale.
declare -A layout_size=(["the menu"]=447x497 ["the play screen"]=642x498)

# Whether the window $2, named $1, is at its layout's size at scale $3 and whole on the
# screen with its frame.
fits() {
    local x y w h lw=${layout_size[$1]%x*} lh=${layout_size[$1]#*x}
    read -r x y w h < <(geometry "$2") || return 1
    awk "BEGIN { exit !(($w - $lw * $3)^2 <= 1 && ($h - $lh * $3)^2 <= 1) }" || return 1
    local frame
    frame=$(xwininfo -id "$2" -frame 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }')
    read -r fx fy fw fh <<<"$frame"
    ((fx >= 0 && fy >= 0 && fx + fw <= ${screen%x*} && fy + fh <= ${screen#*x}))
}

# Waits up to 10 seconds for the window $2, named $1, to fit the screen at scale $3.
fits_soon() {
    local deadline=$((SECONDS + 10))
    until fits "$1" "$2" "$3"; do
        ((SECONDS < deadline)) || fail "$1 is $(geometry "$2" | awk '{ print $3 "x" $4 " at " $1 "," $2 }') on the $screen screen, not its layout at $3 and whole: $(xwininfo -id "$2" -frame | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' ')"
        sleep 0.05
    done
    ok "$1 is $(geometry "$2" | awk '{ print $3 "x" $4 " at " $1 "," $2 }') on the $screen screen"
}

screen=1920x1080
"$game" >"$work/game.log" 2>&1 &
pid=$!
pids+=("$pid")
menu=$(wait_titled_window "$pid" ぺちころ 10) || fail "no menu"
fits_soon "the menu" "$menu" 1

screen_size 640x480
fits_soon "the menu" "$menu" 0.85

# かんたん, at its place at 0.85.
read -r x y w h < <(geometry "$menu")
xdotool mousemove "$(awk "BEGIN { print int($x + (56 + 100) * 0.85) }")" "$(awk "BEGIN { print int($y + (120 + 24) * 0.85) }")" click 1
answer_message 10 || fail "no intro on the small screen"
play=$(wait_titled_window "$pid" ぺちころ 10) || fail "no play screen on the small screen"
fits_soon "the play screen" "$play" 0.85

screen_size 1920x1080
fits_soon "the play screen" "$play" 1

start_round "$play" 20 || fail "the round does not start"
screen_size 640x480
fits_soon "the play screen" "$play" 0.85
kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
ok "the round plays on the small screen"
