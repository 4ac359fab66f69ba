#!/usr/bin/env bash
# The play and how-to-play screens made larger under a real window manager (openbox, started
# here) on a 1280×1024 screen: maximised, full screen by F11 and by the window manager, and
# restored. Each time the whole layout is drawn at the largest scale that fits, centred on
# margins of one colour; the holes are where that scale puts them, and keys hit their moles
# at full screen; F11 again and Escape leave full screen; a restored window is its layout-size
# picture pixel for pixel. The menu keeps its size, a screen opened again has its layout's
# size, buttons answer clicks at their scaled places, and a message box is centred over the
# full-screen window. Each picture is saved as big-<screen>-<size>.png.
# Usage: BigScreensUnderOpenbox.sh <pechikoro executable> <folder for screenshots>
set -euo pipefail
game="$1"
shots="$2"
mkdir -p "$shots"
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
start_xvfb "$work" 1280x1024
pids+=("$xvfb_pid")

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null
    exit 1
}

start_openbox "$work" || fail "openbox did not start"
ok "openbox manages the screen"

wm_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")"/../../packaging/*.desktop)
declare -A layout_size=([play]=642x498 [howto]=447x496 [menu]=447x497)

size_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}

# Waits up to $3 seconds for a visible window of the process $1 titled $2 (its _NET_WM_NAME,
# compared as bytes) of the window type $4 (NORMAL, DIALOG, UTILITY) and the game's class,
# and, with $5, of that size; prints its id.
game_window() {
    local deadline=$((SECONDS + $3)) id
    while ((SECONDS < deadline)); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] || continue
            xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$4" || continue
            xprop -id "$id" WM_CLASS 2>/dev/null | grep -q -F "\"$wm_class\"" || continue
            [ -z "${5:-}" ] || [ "$(size_of "$id")" = "$5" ] || continue
            echo "$id"
            return 0
        done
        sleep 0.05
    done
    return 1
}

focus() { take_keyboard "$1" || fail "the window $1 does not take the keyboard"; }

# Whether the window $1's _NET_WM_STATE names the state $2 (FULLSCREEN, MAXIMIZED_HORZ).
in_state() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"; }

# Waits up to 10 seconds for the window $1 to be $2 (WIDTHxHEIGHT) and, with $3, in the
# state $3 or, with !$3, not in it.
wait_window_size() {
    local deadline=$((SECONDS + 10)) state=${3:-} settled=
    while :; do
        if [ "$(size_of "$1")" = "$2" ]; then
            if [ -z "$state" ] || { [ "${state#!}" = "$state" ] && in_state "$1" "$state"; } ||
                { [ "${state#!}" != "$state" ] && ! in_state "$1" "${state#!}"; }; then
                settled=yes
                break
            fi
        fi
        ((SECONDS < deadline)) || break
        sleep 0.05
    done
    [ -n "$settled" ] || fail "the window is $(size_of "$1") $(xprop -id "$1" _NET_WM_STATE), not $2 ${state}"
}

# Saves the window $1, with the keyboard (its focus ring shows), as big-$2.png once drawn.
shot() {
    focus "$1"
    settled_shot "$1" "$shots/big-$2.png" || fail "the window $1 is never drawn and settled as big-$2"
}

# Maximises the window $1 by the window manager's command; prints the size it takes.
maximise() {
    local deadline=$((SECONDS + 10)) before
    before=$(size_of "$1")
    wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz
    until in_state "$1" MAXIMIZED_VERT && [ "$(size_of "$1")" != "$before" ]; do
        ((SECONDS < deadline)) || fail "the window $1 did not maximise"
        sleep 0.05
    done
    size_of "$1"
}

# Normalised root-mean-square difference of two pictures of one size, each softened first
# (blurred by 0x1.5): a picture drawn larger and brought back to its layout's size by
# ImageMagick cannot keep the exact edges of text set anew at the larger size (how to play's
# whole layout in place differs by 0.04, a hole by 0.02); two layout pixels out of place,
# the layout differs by 0.07, a hole by 0.035 or more.
difference() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}

# The layout-size picture $1 softened, whole or cropped to the box $2 (WxH+X+Y), made once
# for every window compared with it; prints its file.
softened_reference() {
    local file="$work/reference-$(basename "$1" .png)-${2:-whole}.png"
    [ -e "$file" ] || convert "$1" ${2:+-crop "$2" +repage} -blur 0x1.5 "$file"
    echo "$file"
}

# The picture big-$1.png of a window $2 (WIDTHxHEIGHT) shows the layout-size picture
# big-$3.png (layout $4) drawn larger, centred, with margins of one colour; each box
# "x y w h" of the layout after $4 (within the window's own controls, in layout pixels) is
# at its scaled place. The picture is read once: its whole layout and boxes are cut out,
# brought back to the layout's size and softened, and its margins' colours counted, in one go.
holds_layout_scaled() {
    local name=$1 shot="$shots/big-$1.png" reference="$shots/big-$3.png" s x y w h
    read -r s x y w h < <(fitted "$2" "$4")
    local width=${2%x*} height=${2#*x} layout=$4 margin margins=() cuts=() box bx by bw bh at ats=() i=0
    shift 4
    cuts+=(\( mpr:shot -crop "${w}x$h+$x+$y" +repage -resize "$layout!" -blur 0x1.5 -write "$work/whole.png" +delete \))
    for box in "$@"; do
        read -r bx by bw bh <<<"$box"
        at=$(awk -v s="$s" -v x="$x" -v y="$y" -v bx="$bx" -v by="$by" -v bw="$bw" -v bh="$bh" 'BEGIN {
            l = int(bx * s + 1e-6); t = int(by * s + 1e-6)
            printf "%dx%d+%d+%d", int((bx + bw) * s + 1e-6) - l, int((by + bh) * s + 1e-6) - t, x + l, y + t }')
        ats+=("$at")
        cuts+=(\( mpr:shot -crop "$at" +repage -resize "${bw}x$bh!" -blur 0x1.5 -write "$work/box-$i.png" +delete \))
        i=$((i + 1))
    done
    for margin in "${x}x$height+0+0" "${x}x$height+$((x + w))+0" "${width}x$y+0+0" "${width}x$y+0+$((y + h))"; do
        [[ "$margin" == 0x* || "$margin" == *x0+* ]] && continue
        margins+=("$margin")
        cuts+=(\( mpr:shot -crop "$margin" +repage \))
    done
    local colours
    if ((${#margins[@]})); then
        colours=$(convert "$shot" -write mpr:shot +delete "${cuts[@]}" -format '%k\n' info:)
    else
        convert "$shot" -write mpr:shot +delete "${cuts[@]}" null:
    fi
    local whole
    whole=$(difference "$work/whole.png" "$(softened_reference "$reference")")
    awk "BEGIN { exit !($whole < 0.05) }" || fail "$name is not $3 drawn at $s from $x,$y (difference $whole)"
    i=0
    for margin in "${margins[@]}"; do
        i=$((i + 1))
        [ "$(sed -n "${i}p" <<<"$colours")" = 1 ] || fail "the margin $margin of $name is not of one colour"
    done
    local worst=0 boxed
    i=0
    for box in "$@"; do
        read -r bx by bw bh <<<"$box"
        boxed=$(difference "$work/box-$i.png" "$(softened_reference "$reference" "${bw}x$bh+$bx+$by")")
        awk "BEGIN { exit !($boxed < 0.03) }" || fail "$name has no $box of its layout at ${ats[$i]} (difference $boxed)"
        worst=$(awk "BEGIN { print ($boxed > $worst ? $boxed : $worst) }")
        i=$((i + 1))
    done
    ok "$name: the layout drawn at $s from $x,$y (difference $whole), margins of one colour, its boxes in place (at most $worst)"
}

# Takes the window $1's picture as big-$2.png until it holds its layout drawn larger (the
# rest of the arguments as holds_layout_scaled takes them after the name), for up to 20 s:
# on a busy machine the larger picture may come a while after the window's new size.
shot_scaled() {
    local window=$1 name=$2 deadline=$((SECONDS + 20)) said
    shift 2
    until said=$(shot "$window" "$name" && holds_layout_scaled "$name" "$@"); do
        ((SECONDS < deadline)) || { echo "$said"; exit 1; }
    done
    echo "$said"
}

# The play screen's five holes, in layout pixels: the field's corner (8, 8) plus each hole's
# place in it.
holes=("176 16 140 140" "16 192 140 140" "168 144 140 140" "312 184 140 140" "168 288 140 140")
keys=(Up Left Return Right Down)

start_game() {
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
    menu=$(game_window "$game_pid" ぺちころ 10 UTILITY) || fail "no menu"
}

# 1. The play screen at its layout's size, maximised, full screen by F11 and back, Escape,
# full screen by the window manager, restored.
start_game
click_at_layout "$menu" 447x497 447x497 $((56 + 100)) $((120 + 24)) # かんたん
answer_message 10 || fail "no intro message"
play=$(game_window "$game_pid" ぺちころ 10 NORMAL 642x498) || fail "no play screen of its layout's size"
shot "$play" play-642x498
ok "the play screen at its layout's size"

maximised=$(maximise "$play")
shot_scaled "$play" "play-$maximised" "$maximised" play-642x498 642x498 "${holes[@]}"

xdotool key F11
wait_window_size "$play" 1280x1024 FULLSCREEN
shot_scaled "$play" play-1280x1024-F11 1280x1024 play-642x498 642x498 "${holes[@]}"
xdotool key F11
wait_window_size "$play" "$maximised" '!FULLSCREEN'
ok "F11 again goes back to the maximised window"
xdotool key F11
wait_window_size "$play" 1280x1024 FULLSCREEN
xdotool key Escape
wait_window_size "$play" "$maximised" '!FULLSCREEN'
ok "Escape leaves full screen"

wmctrl -i -r "$play" -b add,fullscreen
wait_window_size "$play" 1280x1024 FULLSCREEN
shot_scaled "$play" play-1280x1024-wm 1280x1024 play-642x498 642x498 "${holes[@]}"
wmctrl -i -r "$play" -b remove,fullscreen
wait_window_size "$play" "$maximised" '!FULLSCREEN'
wmctrl -i -r "$play" -b remove,maximized_vert,maximized_horz
wait_window_size "$play" 642x498 '!MAXIMIZED_VERT'
deadline=$((SECONDS + 20))
while :; do
    shot "$play" play-642x498-restored
    same=$(compare -metric AE "$shots/big-play-642x498.png" "$shots/big-play-642x498-restored.png" null: 2>&1) || true
    [ "$same" = 0 ] && break
    ((SECONDS < deadline)) || fail "the restored play screen differs from its layout-size self in $same pixels"
done
ok "restored, the play screen is its layout-size self pixel for pixel"

# 2. A round at full screen: はじめる has the focus, so Enter starts it; a mole that is up
# (its brown head where an empty hole shows grass) is hit by its key, and the hit count
# changes. Three hits, on two holes at least, will do: on a busy machine a mole may go down
# between the picture and the key.
xdotool key F11
wait_window_size "$play" 1280x1024 FULLSCREEN
xdotool key Return
read -r s x y w h < <(fitted 1280x1024 642x498)
# The hit count's figure in the window, as ImageMagick crops it.
count_box=$(awk -v s="$s" -v x="$x" -v y="$y" 'BEGIN { printf "%dx%d+%d+%d", 89 * s, 57 * s, x + 480 * s, y + 256 * s }')
# Where a mole that is up has its head, in each hole (grass in every other picture of a
# hole), as the byte of its red in the window's picture taken raw (three bytes a pixel).
heads=()
for hole in 0 1 2 3 4; do
    read -r bx by _ _ <<<"${holes[$hole]}"
    heads+=("$(awk "BEGIN { print 3 * (int($y + ($by + 20) * $s) * 1280 + int($x + ($bx + 70) * $s)) }")")
done
# The hit count's figure in the raw picture $1.
hit_count_figure() { convert -size 1280x1024 -depth 8 "rgb:$1" -crop "$count_box" +repage "$2"; }
declare -A hit=()
hits=0
deadline=$((SECONDS + 90))
while ((hits < 3 || ${#hit[@]} < 2)) && ((SECONDS < deadline)); do
    import -window "$play" -depth 8 "rgb:$work/round.rgb"
    for hole in 0 1 2 3 4; do
        read -r red green _ < <(od -An -tu1 -j "${heads[$hole]}" -N3 "$work/round.rgb")
        ((red > green + 25)) || continue
        xdotool key "${keys[$hole]}"
        import -window "$play" -depth 8 "rgb:$work/after.rgb"
        hit_count_figure "$work/round.rgb" "$work/count-before.png"
        hit_count_figure "$work/after.rgb" "$work/count-after.png"
        if [ "$(compare -metric AE "$work/count-before.png" "$work/count-after.png" null: 2>&1)" != 0 ]; then
            hit[$hole]=yes
            hits=$((hits + 1))
            convert -size 1280x1024 -depth 8 "rgb:$work/after.rgb" "$shots/big-play-1280x1024-round.png"
        fi
        break
    done
done
((hits >= 3 && ${#hit[@]} >= 2)) || fail "only $hits hits on ${#hit[@]} holes by their keys at full screen"
ok "$hits moles hit at full screen by the keys of the holes ${!hit[*]} (0 top, 1 left, 2 centre, 3 right, 4 bottom)"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# 3. How to play, maximised and full screen; もどる clicked at its scaled place gives the
# menu at its own size, and how to play opened again has its layout's size.
start_game
[ "$(size_of "$menu")" = 447x497 ] || fail "the menu is $(size_of "$menu")"
click_at_layout "$menu" 447x497 447x497 $((208 + 100)) $((288 + 24)) # あそびかた
howto=$(game_window "$game_pid" あそびかた 10 NORMAL 447x496) || fail "no how-to-play screen of its layout's size"
shot "$howto" howto-447x496
maximised=$(maximise "$howto")
shot_scaled "$howto" "howto-$maximised" "$maximised" howto-447x496 447x496 "48 8 350 100" "304 304 129 49"
focus "$howto"
xdotool key F11
wait_window_size "$howto" 1280x1024 FULLSCREEN
shot_scaled "$howto" howto-1280x1024-F11 1280x1024 howto-447x496 447x496 "48 8 350 100" "304 304 129 49"
click_at_layout "$howto" 447x496 1280x1024 $((304 + 64)) $((304 + 24)) # もどる
menu=$(game_window "$game_pid" ぺちころ 10 UTILITY 447x497) || fail "no menu of its own size after もどる"
in_state "$menu" FULLSCREEN && fail "the menu is full screen"
click_at_layout "$menu" 447x497 447x497 $((208 + 100)) $((288 + 24))
howto=$(game_window "$game_pid" あそびかた 10 NORMAL 447x496) || fail "how to play opened again is not of its layout's size"
ok "how to play drawn larger; the menu keeps its size; nothing of the size is kept"

# 4. The play screen opened again has its layout's size; full screen, やめる clicked at its
# scaled place says goodbye in a box centred over the window, and the game ends.
click_at_layout "$howto" 447x496 447x496 $((304 + 64)) $((304 + 24))
menu=$(game_window "$game_pid" ぺちころ 10 UTILITY 447x497) || fail "no menu"
click_at_layout "$menu" 447x497 447x497 $((56 + 100)) $((120 + 24))
answer_message 10 || fail "no intro message"
play=$(game_window "$game_pid" ぺちころ 10 NORMAL 642x498) || fail "the play screen opened again is not of its layout's size"
focus "$play"
xdotool key F11
wait_window_size "$play" 1280x1024 FULLSCREEN
click_at_layout "$play" 642x498 1280x1024 $((488 + 68)) $((384 + 24)) # やめる
box=$(game_window "$game_pid" ぺちころ 10 DIALOG) || fail "no farewell after やめる"
# The game centres the box by its size before the window manager puts its frame around it
# (a title bar), which then stands off centre by at most half the frame. The window
# manager frames and places the box a moment after it shows.
centred_over_screen() {
    eval "$(xdotool getwindowgeometry --shell "$box")"
    IFS=', ' read -r left right top bottom < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //')
    [ -n "$bottom" ] || return 1
    dx=$((2 * (X - left) + WIDTH + left + right - 1280)) dy=$((2 * (Y - top) + HEIGHT + top + bottom - 1024))
    ((dx * dx <= (left + right + 2) ** 2 && dy * dy <= (top + bottom + 2) ** 2))
}
deadline=$((SECONDS + 10))
until centred_over_screen; do
    ((SECONDS < deadline)) ||
        fail "the farewell at $X,$Y ${WIDTH}x$HEIGHT (frame $left $right $top $bottom) is not centred over the full-screen play screen"
    sleep 0.05
done
settled_shot root "$shots/big-farewell-1280x1024.png" || fail "the farewell is never drawn"
answer_message 10 || fail "the farewell stays"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after the farewell"
ok "a click on やめる at full screen says goodbye centred over it and ends the game"
echo "screenshots in $shots"
