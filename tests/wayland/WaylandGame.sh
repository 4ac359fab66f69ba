#!/usr/bin/env bash
# The real game as a native Wayland client of a headless Weston: it starts, shows its title
# and then its menu, draws them, plays the menu's tune, and stays up. Nothing here can press
# a key or click, so the run stops at the menu; what the client asks of the compositor is
# read from its own Wayland log (WAYLAND_DEBUG), and what it plays from the file SDL's disk
# driver writes. Each window's app id is the name of the game's desktop file, by which the
# desktop finds its launcher and icon.
# Usage: WaylandGame.sh <pechikoro executable>
set -euo pipefail
game="$1"
source "$(dirname "$0")/../support/XvfbGame.sh"
fail() { echo "FAIL: $*"; [ -n "${work:-}" ] && tail -n 20 "$work"/*.log; exit 1; }

use_scratch_folder

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
weston --backend=headless-backend.so --width=1024 --height=768 --socket=pechikoro-test --idle-time=0 \
    --log="$work/weston.log" &
pids+=("$!")
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/pechikoro-test" ] && break
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/pechikoro-test" ] || fail "Weston did not start"

WAYLAND_DISPLAY=pechikoro-test QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
    WAYLAND_DEBUG=client "$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

# Waits up to $3 seconds for the game to give a window the name $1 after line $2 of its log;
# prints the line number where it did.
titled() {
    local deadline=$((SECONDS + $3)) line
    while ((SECONDS < deadline)); do
        line=$(tail -n +"$(($2 + 1))" "$work/game.log" | grep -n -F "set_title(\"$1\")" | head -n1 | cut -d: -f1) || true
        [ -n "$line" ] && { echo $(($2 + line)); return 0; }
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
        sleep 0.1
    done
    return 1
}

# The title bears the name of the menu that follows it, and is told apart as the game's one
# window of 400×294 (at the headless screen's scale of 1) without a frame: its window
# geometry, the part of its surface that is the window, is all of its fixed size, where a
# framed window's also holds the frame the game draws around it. Waits up to $1 seconds for
# the title; prints the line of the game's log where its geometry was set, and its name.
title_window() {
    local deadline=$((SECONDS + $1)) found
    while ((SECONDS < deadline)); do
        found=$(awk '
            function id(line, kind) { sub(".*" kind "@", "", line); sub(/[^0-9].*/, "", line); return line }
            function arguments(line) { sub(/^[^(]*\(/, "", line); sub(/\)[^)]*$/, "", line); return line }
            / -> xdg_surface@[0-9]+\.get_toplevel\(/ { toplevel[id($0, "xdg_surface")] = id($0, "xdg_toplevel") }
            / -> xdg_toplevel@[0-9]+\.set_max_size\(/ { size[id($0, "xdg_toplevel")] = arguments($0) }
            / -> xdg_toplevel@[0-9]+\.set_title\(/ { name[id($0, "xdg_toplevel")] = arguments($0) }
            / -> xdg_surface@[0-9]+\.set_window_geometry\(/ {
                t = toplevel[id($0, "xdg_surface")]
                if (size[t] == "400, 294" && arguments($0) == "0, 0, " size[t]) { print NR, name[t]; exit }
            }' "$work/game.log")
        [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for something drawn to be handed to the compositor after line $1
# of the game's log.
drawn_after() {
    local deadline=$((SECONDS + $2))
    until tail -n +"$1" "$work/game.log" | grep -q -E 'wl_surface@[0-9]+\.attach\(wl_buffer@[0-9]+'; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

title=$(title_window 20) || fail "no title window of 400×294 without a frame"
[ "${title#* }" = '"ぺちころ"' ] || fail "the title is named ${title#* }"
title=${title%% *}
drawn_after "$title" 10 || fail "the title is never drawn"
ok "the title window shows, named ぺちころ"
menu=$(titled ぺちころ "$title" 20) || fail "no menu after the title"
ok "the menu follows the title"
drawn_after "$menu" 10 || fail "the menu is never drawn"
app_id=$(basename "$(echo "$(dirname "$0")"/../../packaging/*.desktop)" .desktop)
ids=$(grep -o -E 'set_app_id\("[^"]*"\)' "$work/game.log" | sort -u) || true
[ "$ids" = "set_app_id(\"$app_id\")" ] || fail "the windows' app ids are not $app_id: ${ids:-none}"
ok "every window's app id is $app_id"
# The sound and the controllers start once the title is drawn; the tune heard, the game
# has been through the whole of its start.
wait_heard "$work/sound.raw" 20 || fail "the menu's tune is not heard"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended at the menu"
ok "the menu's tune plays and the game is still up"
