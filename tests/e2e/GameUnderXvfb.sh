#!/usr/bin/env bash
# The real game in a real X server: the title, the menu a second later, a click on かんたん,
# the play screen, Enter and the round's clock counting down; a second game refused; a
# killed game's lock taken over; then every screen again on screens of 1.5 and 2 device
# pixels to the pixel. Each screen is saved as <screen>-<ratio>x.png, to be looked at.
# Usage: GameUnderXvfb.sh <pechikoro executable> <folder for screenshots>
set -euo pipefail
game="$1"
shots="$2"
mkdir -p "$shots"

source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
export SDL_AUDIODRIVER=dummy
# Room for the menu at twice its size.
start_xvfb "$work" 2048x1536
pids+=("$xvfb_pid")

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null
    ls -la "$XDG_RUNTIME_DIR"
    exit 1
}

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

ratio=1
# The window $2 alone, given the keyboard as a desktop would give it, so that its focus
# shows; or the whole screen. Taken once drawn, within $3 seconds (10 by default).
shot() {
    [ -z "${2:-}" ] || xdotool windowfocus "$2" 2>/dev/null || true
    settled_shot "${2:-root}" "$shots/$1-${ratio}x.png" "${3:-10}"
}
# The same, or a failure.
shot_drawn() { shot "$@" || fail "the $1 is never drawn at ${ratio}x"; }
# The title shows for a second, which on a busy machine can end before it is seen or its
# picture is taken: the menu then comes in its place. The title bears the game's name, which
# a taskbar or a screen reader gives.
title_or_menu() {
    local seen name
    seen=$(wait_title_or_menu "$game_pid" 10) || fail "no title and no menu at ${ratio}x"
    if [ "${seen% *}" = title ]; then
        name=$(xdotool getwindowname "${seen#* }" 2>/dev/null) && [ "$name" != ぺちころ ] &&
            fail "the title is named $name"
        [ "$ratio" != 1 ] || at_layout_place title "${seen#* }"
        shot title "${seen#* }" 2 || echo "note: the title went before its picture was taken"
    else
        echo "note: the title went before it was seen at ${ratio}x"
    fi
}

start_game() {
    QT_SCALE_FACTOR=$ratio "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
}

# At a ratio of 1 the whole layout fits the screen: each window $2, named $1, is where its
# layout puts it and of its layout's size. The title, which closes by itself, may be gone
# before it is measured.
declare -A layout_geometry=([title]="265 203 400 294" [menu]="241 108 447 497" [howto]="241 105 447 496"
    [play]="198 109 642 498")
at_layout_place() {
    local geometry WINDOW X Y WIDTH HEIGHT SCREEN
    geometry=$(xdotool getwindowgeometry --shell "$2" 2>/dev/null) || { [ "$1" = title ] || fail "the $1 went"; return 0; }
    eval "$geometry"
    [ "$X $Y $WIDTH $HEIGHT" = "${layout_geometry[$1]}" ] ||
        fail "the $1 is at $X,$Y ${WIDTH}x$HEIGHT, not at its layout's ${layout_geometry[$1]}"
}

# Clicks the window $1 at the point ($2, $3) of its layout, in pixels at a ratio of 1.
click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove "$(awk "BEGIN { print int($X + $2 * $ratio) }")" \
        "$(awk "BEGIN { print int($Y + $3 * $ratio) }")" click 1
}

# 1. The title, then the menu about a second later.
start_game
started=$EPOCHREALTIME
title_or_menu
menu=$(wait_window ぺちころ 10) || fail "no menu after the title"
menu_at=$EPOCHREALTIME
! title_of "$game_pid" >/dev/null || fail "the title is still shown with the menu"
after=$(awk "BEGIN { printf \"%.2f\", $menu_at - $started }")
ok "menu replaces the title after ${after}s"
at_layout_place menu "$menu"
shot_drawn menu "$menu"
# A desktop ties the window to its launcher by the class the launcher names.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")"/../../packaging/*.desktop)
xprop -id "$menu" WM_CLASS | grep -q -F "\"$wm_class\"" ||
    fail "the menu's $(xprop -id "$menu" WM_CLASS) does not name the launcher's class $wm_class"
ok "the menu's window class is the launcher's"

# 2. A second game ends at once and shows nothing.
"$game" >"$work/second.log" 2>&1 &
second=$!
for _ in $(seq 200); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && fail "a second game is still running"
wait "$second" || fail "a second game ended with an error"
[ "$(xdotool search --onlyvisible --name '^ぺちころ$' | wc -l)" -eq 1 ] || fail "a second game showed a window"
ok "a second game exits at once with no window"

# 3. A click on かんたん where the layout puts it opens the play screen under its intro.
click_in "$menu" $((56 + 100)) $((120 + 24))
wait_count ぺちころ 2 5 || fail "no play screen and intro message after the click"
shot_drawn intro
answer_message 10 || fail "the intro message stays"
play=$(wait_window ぺちころ 5) || fail "no play screen"
at_layout_place play "$play"
ok "a click on かんたん opens the play screen"
shot_drawn play "$play"

# 4. A round under way: はじめる has the focus, so Enter starts it, and the time left
# (its figure at 472,144, 153x57) shows a new value, then another.
start_round "$play" 30 || fail "the time left shows no change after Enter"
clock=153x57+472+144
timeout 10 import -window "$play" -crop "$clock" +repage "$work/clock.png"
deadline=$((SECONDS + 10))
until timeout 10 import -window "$play" -crop "$clock" +repage "$work/clock-now.png" &&
    [ "$(compare -metric AE "$work/clock.png" "$work/clock-now.png" null: 2>&1)" != 0 ]; do
    ((SECONDS < deadline)) || fail "the time left shows no second change after Enter"
    sleep 0.05
done
# Moles and the clock move all the while: the picture is taken as it comes.
timeout 10 import -window "$play" "$shots/round-1x.png"
ok "a round runs: its time left counts down"

# 5. A killed game leaves a lock behind that does not keep the next one out.
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/pechikoro.lock >/dev/null 2>&1 || fail "the killed game left no lock to test with"
start_game
wait_title_or_menu "$game_pid" 10 >/dev/null || fail "a stale lock kept the game from starting"
ok "a stale lock does not block the next start"
menu=$(wait_window ぺちころ 10) || fail "no menu after the stale lock"

# 6. How to play, and back.
click_in "$menu" $((208 + 100)) $((288 + 24))
howto=$(wait_window あそびかた 5) || fail "no how-to-play screen"
at_layout_place howto "$howto"
shot_drawn howto "$howto"
click_in "$howto" $((304 + 64)) $((304 + 24))
wait_window ぺちころ 5 >/dev/null || fail "no menu after もどる"
gone あそびかた || fail "the how-to-play screen stayed"
ok "how to play, and back to the menu; every window where its layout puts it"

# 7. Every screen on high-density screens, to be looked at.
for ratio in 1.5 2; do
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    start_game
    title_or_menu
    menu=$(wait_window ぺちころ 10) || fail "no menu at ${ratio}x"
    shot_drawn menu "$menu"
    click_in "$menu" $((208 + 100)) $((288 + 24))
    howto=$(wait_window あそびかた 5) || fail "no how-to-play screen at ${ratio}x"
    shot_drawn howto "$howto"
    click_in "$howto" $((304 + 64)) $((304 + 24))
    menu=$(wait_window ぺちころ 5) || fail "no menu after もどる at ${ratio}x"
    click_in "$menu" $((56 + 100)) $((120 + 24))
    wait_count ぺちころ 2 5 || fail "no play screen and intro message at ${ratio}x"
    shot_drawn intro
    answer_message 10 || fail "the intro message stays at ${ratio}x"
    play=$(wait_window ぺちころ 5) || fail "no play screen at ${ratio}x"
    shot_drawn play "$play"
    ok "every screen at ${ratio}x"
done
echo "screenshots in $shots"
