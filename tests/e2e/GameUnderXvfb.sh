#!/usr/bin/env bash
# The real game in a real X server: the title, the menu a second later, a click on かんたん,
# the play screen; a second game refused; a killed game's lock taken over.
# Usage: GameUnderXvfb.sh <pechikoro executable> <folder for screenshots>
set -euo pipefail
game="$1"
shots="$2"
mkdir -p "$shots"

source "$(dirname "$0")/../install/XvfbGame.sh"

work=$(mktemp -d)
export SDL_AUDIODRIVER=dummy
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
pids+=("$xvfb_pid")

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null
    ls -la "$XDG_RUNTIME_DIR"
    exit 1
}

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

shot() { import -window root "$shots/$1.png"; }

start_game() {
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
}

# 1. The title, then the menu about a second later.
start_game
started=$(date +%s.%N)
title=$(wait_window Form1 10) || fail "no title window"
ok "title window appears"
shot title
menu=$(wait_window ぺちころ 10) || fail "no menu after the title"
menu_at=$(date +%s.%N)
gone Form1 || fail "the title is still shown with the menu"
after=$(awk "BEGIN { printf \"%.2f\", $menu_at - $started }")
ok "menu replaces the title after ${after}s"
sleep 0.3
shot menu

# 2. A second game ends at once and shows nothing.
"$game" >"$work/second.log" 2>&1 &
second=$!
for _ in $(seq 200); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && fail "a second game is still running"
wait "$second" || fail "a second game ended with an error"
[ "$(xdotool search --onlyvisible --name '^(Form1|ぺちころ)$' | wc -l)" -eq 1 ] || fail "a second game showed a window"
ok "a second game exits at once with no window"

# 3. A click on かんたん where the layout puts it opens the play screen under its intro.
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 56 + 100)) $((Y + 120 + 24)) click 1
wait_count ぺちころ 2 5 || fail "no play screen and intro message after the click"
sleep 0.5
shot intro
answer_message 10 || fail "the intro message stays"
play=$(wait_window ぺちころ 5) || fail "no play screen"
eval "$(xdotool getwindowgeometry --shell "$play")"
[ "$WIDTH" = 642 ] && [ "$HEIGHT" = 498 ] || fail "the play screen is ${WIDTH}x${HEIGHT}, not 642x498"
ok "a click on かんたん opens the play screen"
shot play

# 4. A round under way: はじめる has the focus, so Enter starts it.
xdotool key Return
sleep 2.2
shot round
ok "a round runs"

# 5. A killed game leaves a lock behind that does not keep the next one out.
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/pechikoro.lock >/dev/null 2>&1 || fail "the killed game left no lock to test with"
start_game
# The title shows for a single second, which a loaded machine can miss: the menu counts too.
wait_window '(Form1|ぺちころ)' 10 >/dev/null || fail "a stale lock kept the game from starting"
ok "a stale lock does not block the next start"
menu=$(wait_window ぺちころ 10) || fail "no menu after the stale lock"

# 6. How to play, and back.
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 208 + 100)) $((Y + 288 + 24)) click 1
howto=$(wait_window あそびかた 5) || fail "no how-to-play screen"
sleep 0.3
shot howto
eval "$(xdotool getwindowgeometry --shell "$howto")"
xdotool mousemove $((X + 304 + 64)) $((Y + 304 + 24)) click 1
wait_window ぺちころ 5 >/dev/null || fail "no menu after もどる"
gone あそびかた || fail "the how-to-play screen stayed"
ok "how to play, and back to the menu"
echo "screenshots in $shots"
