#!/usr/bin/env bash
# The real game on a small and on a scaled screen, each in an X server of its own, with a
# panel and the desktop's scale or the user's as a desktop sets them on the root window:
# every window (title, menu, how to play, play, a message box) shows whole on the screen's
# work area, at its layout's size at the scale the game draws at. On 640×480 at 125 % the
# game scales itself down to one screen pixel to a pixel and draws its layout smaller; on
# 1366×768 at 150 % with a panel it scales itself down to 125 %; asked for 50 %, it draws
# its layout at half its size at one screen pixel to a pixel. Message boxes are centred
# over the play screen and drawn when seen, and the menu and the boxes offer the window
# manager no resizing. A screenshot of each play screen goes to the folder given. The
# scales for every other screen are worked out in tests/app/ScreenFitTests.cpp; the windows
# at their layout's places, where the whole layout fits, are checked by GameUnderXvfb.sh.
# Usage: SmallScreens.sh <pechikoro executable> <folder for screenshots>
set -euo pipefail
game="$1"
shots="$2"
mkdir -p "$shots"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy

# Where the window $2 is, as X Y WIDTH HEIGHT.
geometry() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Each window's size at its layout's own scale, in device-independent pixels.
declare -A layout_size=(["the title"]=400x294 ["the menu"]=447x497 ["how to play"]=447x496 ["the play screen"]=642x498)

# The window $2, named $1, shows whole on the work area, at its layout's size at the scale
# the game draws at.
shows_whole() {
    local x y w h=
    read -r x y w h < <(geometry "$2") || true
    # The title closes by itself after its second: on a busy machine it may be gone
    # between being found and being measured.
    if [ -z "$h" ] && [ "$1" = "the title" ]; then
        echo "skipped: the title went before it could be measured on the $screen"
        return
    fi
    [ -n "$h" ] || fail "$1 went before it could be measured on the $screen"
    if [ -n "${layout_size[$1]:-}" ]; then
        local lw=${layout_size[$1]%x*} lh=${layout_size[$1]#*x}
        awk "BEGIN { exit !(($w - $lw * $scale)^2 <= 1 && ($h - $lh * $scale)^2 <= 1) }" ||
            fail "$1 is ${w}x$h, not its layout's ${layout_size[$1]} at scale $scale on the $screen"
    fi
    for axis in "$x $w $area_x $area_width" "$y $h $area_y $area_height"; do
        read -r at size start extent <<<"$axis"
        ((at >= start && at + size <= start + extent)) || fail "$1 at $x,$y ${w}x$h sticks out of the ${screen}'s work area"
    done
    ok "$1 at $x,$y ${w}x$h on the ${screen}"
}

# The window $2, named $1, offers the window manager no resizing in its Motif hints.
fixed_size() {
    local functions
    functions=$(xprop -id "$2" _MOTIF_WM_HINTS | awk -F'[=,]' '{ print $3 }')
    (((functions & 0x3) == 0)) || fail "$1 offers resizing (Motif functions $functions)"
}

# The window $2, named $1, is opaque within a second: a box is kept see-through only until
# it is first drawn.
opaque_soon() {
    local deadline=$((SECONDS + 2))
    until xprop -id "$2" _NET_WM_WINDOW_OPACITY | grep -q -E 'not found|= 4294967295$'; do
        ((SECONDS < deadline)) || fail "$1 is left see-through: $(xprop -id "$2" _NET_WM_WINDOW_OPACITY)"
        sleep 0.05
    done
}

# Clicks the window $1 at the layout's point ($2, $3) in device-independent pixels.
click_at() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove "$(awk "BEGIN { print int($x + $2 * $scale) }")" "$(awk "BEGIN { print int($y + $3 * $scale) }")" click 1
}

# One screen: $1 its size, $2 the scale asked with QT_SCALE_FACTOR, $3 the desktop's
# resources (its Xft.dpi) or -, $4 the work area a window manager leaves (X,Y,W,H) or -,
# $5 the scale the game is to draw at.
on_screen() {
    screen="$1 screen asked for scale $2 ($3, work area $4)"
    scale=$5
    local dir="$work/$1-$2-${3//[^0-9]/}-${4//,/_}" pid seen menu howto box play
    mkdir "$dir"
    start_xvfb "$dir" "$1"
    pids+=("$xvfb_pid")
    read -r screen_width screen_height < <(xdotool getdisplaygeometry)
    area_x=0 area_y=0 area_width=$screen_width area_height=$screen_height
    [ "$3" = - ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$3"
    if [ "$4" != - ]; then
        xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$4"
        IFS=, read -r area_x area_y area_width area_height <<<"$4"
    fi

    QT_SCALE_FACTOR=$2 "$game" >"$dir/game.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    seen=$(wait_title_or_menu "$pid" 10) || fail "no title and no menu on the $screen: $(cat "$dir/game.log")"
    if [ "${seen% *}" = title ]; then
        shows_whole "the title" "${seen#* }"
    else
        echo "skipped: the title went before it was seen on the $screen"
    fi
    menu=$(wait_titled_window "$pid" ぺちころ 10) || fail "no menu on the $screen"
    shows_whole "the menu" "$menu"
    fixed_size "the menu" "$menu"

    click_at "$menu" $((208 + 100)) $((288 + 24))
    howto=$(wait_titled_window "$pid" あそびかた 10) || fail "no how-to-play screen on the $screen"
    shows_whole "how to play" "$howto"
    click_at "$howto" $((304 + 64)) $((304 + 24))
    menu=$(wait_titled_window "$pid" ぺちころ 10) || fail "no menu again on the $screen"

    click_at "$menu" $((56 + 100)) $((120 + 24))
    box=$(wait_message_box "$pid" 10) || fail "no message box on the $screen"
    for id in $(xdotool search --onlyvisible --pid "$pid"); do [ "$id" != "$box" ] && play=$id; done
    shows_whole "the play screen" "$play"
    settled_shot root "$shots/play-screen-$1-asked-$2-drawn-$5.png" || fail "the play screen is never drawn on the $screen"
    shows_whole "the message box" "$box"
    fixed_size "the message box" "$box"
    opaque_soon "the message box" "$box"
    local px py pw ph bx by bw bh
    read -r px py pw ph < <(geometry "$play")
    read -r bx by bw bh < <(geometry "$box")
    local dx=$(((2 * bx + bw) - (2 * px + pw))) dy=$(((2 * by + bh) - (2 * py + ph)))
    ((dx * dx <= 4 && dy * dy <= 4)) || fail "the message box at $bx,$by ${bw}x$bh is not centred over the play screen at $px,$py ${pw}x$ph"
    ok "the message box is centred over the play screen"
    kill -9 "$pid" "$xvfb_pid"
    wait "$pid" "$xvfb_pid" 2>/dev/null || true
}

on_screen 640x480 1 "Xft.dpi:	120" 0,24,640,456 0.8
on_screen 1366x768 1.5 - 0,24,1366,728 1.25
# Below one screen pixel to a pixel, which Qt cannot draw: the layout is drawn at half.
on_screen 1024x768 0.5 - - 0.5
