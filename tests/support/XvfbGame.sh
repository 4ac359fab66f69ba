# Sourced by the tests that run the real game in an X server of its own.

fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok: $*"; }

# Prints how many seconds the game $1 may take to end once told, $2 for the game build.
# Under AddressSanitizer the game checks its whole heap for leaks as it exits, which on
# two busy cores took up to 3 s of its own. (ldd's whole output is read: with grep -q
# and pipefail, ldd cut off mid-write fails the test about one time in five.)
end_bound() {
    if [[ "$(ldd "$1")" == *libasan* ]]; then echo 10; else echo "$2"; fi
}

# Gives the test a scratch folder in $work and a list $pids of processes to end: at exit
# they are killed and the folder goes.
use_scratch_folder() {
    work=$(mktemp -d)
    pids=()
    trap 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

# Starts an X server for the game to come and points DISPLAY at it, with a private runtime
# folder so the game's lock sees no other game on this machine. Keeps its files in $1; its
# screen is $2 (WIDTHxHEIGHT) or 1024x768; the server's process id is left in $xvfb_pid.
# The server picks a free display number itself (-displayfd) and writes it once it takes
# clients, so servers may start side by side, here and in other checkouts. It must take a
# client before it is used, and never resets: without -noreset a server resets whenever
# its last client leaves (every xdotool call is a client), and a game connecting just then
# found its display closed to it.
start_xvfb() {
    export XDG_RUNTIME_DIR="$1/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    local displayfd
    exec {displayfd}<>"$1/displayfd"
    Xvfb -displayfd "$displayfd" -noreset -screen 0 "${2:-1024x768}x24" -nolisten tcp >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {displayfd}>&-
    local deadline=$((SECONDS + 30))
    until [ -s "$1/displayfd" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null && ((SECONDS < deadline)) || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$1/displayfd")"
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb takes no clients: $(cat "$1/xvfb.log")"
}

# Titles are matched on WM_NAME, the legacy title older window managers and taskbars
# show, which xdotool decodes whatever the locale: a game that encodes it wrongly is
# not found.
#
# Every window of the game is named ぺちころ but the how-to-play screen (あそびかた): the
# title, the menu, the play screen and the message boxes alike. The title is told apart as
# the one the game asks a window manager to show as a splash screen, and a message box as a
# dialog (their _NET_WM_WINDOW_TYPE). Prints splash, dialog or window for the window $1;
# fails once the window is gone.
window_kind() {
    local types
    types=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null) || return 1
    case "$types" in
    *_NET_WM_WINDOW_TYPE_SPLASH*) echo splash ;;
    *_NET_WM_WINDOW_TYPE_DIALOG*) echo dialog ;;
    *) echo window ;;
    esac
}

# Prints the visible windows that `xdotool search` finds with the arguments, but the title.
search_all_but_title() {
    local id kind
    for id in $(xdotool search --onlyvisible "$@" 2>/dev/null); do
        kind=$(window_kind "$id") && [ "$kind" != splash ] && echo "$id"
    done
    return 0
}

# Waits up to $1 seconds for a visible window that `xdotool search` finds with the rest of
# the arguments; prints the id of the first.
wait_search() {
    local deadline=$((SECONDS + $1))
    shift
    while ((SECONDS < deadline)); do
        local id
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# Waits up to $2 seconds for a visible window other than the title whose name is exactly
# $1; prints its id.
wait_window() {
    local deadline=$((SECONDS + $2)) id
    while ((SECONDS < deadline)); do
        id=$(search_all_but_title --name "^$1\$")
        [ -n "$id" ] && { echo "${id%%$'\n'*}"; return 0; }
        sleep 0.05
    done
    return 1
}

# Waits up to $3 seconds until exactly $2 visible windows other than the title have the
# name $1.
wait_count() {
    local deadline=$((SECONDS + $3))
    while ((SECONDS < deadline)); do
        [ "$(search_all_but_title --name "^$1\$" | wc -l)" -eq "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Prints the id of the game's message box on the screen, if there is one.
message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^ぺちころ$' 2>/dev/null); do
        [ "$(window_kind "$id")" = dialog ] && { echo "$id"; return 0; }
    done
    return 1
}

# Starts the round on the play screen $1 (drawn at 1x, はじめる holding the focus) with
# Return, as a player does, and waits up to $2 seconds for its time left (the figure at
# 472,144, 153x57) to change. A key that comes while the game is still taking the intro's
# message box down is lost, so Return is pressed again every two seconds until the figure
# changes; in a round it only strikes the centre hole.
start_round() {
    local deadline=$((SECONDS + $2)) clock=153x57+472+144 pressed=-2 shots
    shots=$(mktemp -d)
    timeout 10 import -window "$1" -crop "$clock" +repage "$shots/before.png" || { rm -rf "$shots"; return 1; }
    until timeout 10 import -window "$1" -crop "$clock" +repage "$shots/now.png" &&
        [ "$(compare -metric AE "$shots/before.png" "$shots/now.png" null: 2>&1)" != 0 ]; do
        ((SECONDS < deadline)) || { rm -rf "$shots"; return 1; }
        if ((SECONDS - pressed >= 2)); then
            xdotool key Return
            pressed=$SECONDS
        fi
        sleep 0.05
    done
    rm -rf "$shots"
}

# Answers the game's message box with Return, waiting up to $1 seconds for it to come,
# to take the keyboard and to go. The game gives the box the keyboard only after it is
# on the screen; a key sent in between reaches the window under it and is lost, and on
# a busy machine that moment is long enough to lose one.
answer_message() {
    local deadline=$((SECONDS + $1)) box
    until box=$(message_box) && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
    xdotool key Return
    while message_box >/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# Quits the game from its play screen, window $1, with やめる and answers the farewell;
# on failure prints what went wrong.
quit_from_play_screen() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + 488 + 68)) $((Y + 384 + 24)) click 1 # やめる
    wait_count ぺちころ 2 10 || { echo "no farewell"; return 1; }
    answer_message 10 || { echo "the farewell stays"; return 1; }
}

# Waits up to $2 seconds for a visible window of the process $1; prints its id. Knows no
# name, so it finds the title screen and the menu alike, in any locale.
wait_process_window() { wait_search "$2" --pid "$1"; }

# Waits up to $3 seconds for a visible window of the process $1 other than the title whose
# name is exactly $2 (compared as bytes, in any locale); prints its id.
wait_titled_window() {
    local deadline=$((SECONDS + $3)) id
    while ((SECONDS < deadline)); do
        for id in $(search_all_but_title --pid "$1"); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

# Waits up to $2 seconds for a message box of the process $1; prints its id.
wait_message_box() {
    local deadline=$((SECONDS + $2)) id
    while ((SECONDS < deadline)); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            [ "$(window_kind "$id")" = dialog ] && { echo "$id"; return 0; }
        done
        sleep 0.05
    done
    return 1
}

# Prints the id of the title of the process $1 if it is on the screen, or fails.
title_of() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$(window_kind "$id")" = splash ] && { echo "$id"; return 0; }
    done
    return 1
}

# Waits up to $2 seconds for the title of the process $1; prints its id.
wait_title() {
    local deadline=$((SECONDS + $2))
    until title_of "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# The title shows for one second from its making, which a busy machine can hide from the
# poll: waits up to $2 seconds for the title or, in its place, the menu of the process $1,
# and prints "title ID" or "menu ID" for the window seen first.
wait_title_or_menu() {
    local deadline=$((SECONDS + $2)) id
    while ((SECONDS < deadline)); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            case "$(window_kind "$id")" in
            splash) echo "title $id"; return 0 ;;
            window) [ "$(xdotool getwindowname "$id" 2>/dev/null)" = ぺちころ ] && { echo "menu $id"; return 0; } ;;
            esac
        done
        sleep 0.05
    done
    return 1
}

# Saves the picture of the window $1 (root for the whole screen) as $2 once it is drawn
# and settled, within $3 seconds (10 by default): a window shows before it is drawn, and
# draws again as it takes the keyboard, so it is taken until two pictures in a row are the
# same and hold more than the few colours of an empty window. The pictures are compared
# uncompressed; only the last is written in the format $2 names.
settled_shot() {
    local deadline=$((SECONDS + ${3:-10})) before="$2.before.pam" now="$2.now.pam"
    # import waits for ever on a window that goes while it reads it.
    timeout 10 import -window "$1" "$before" || return 1
    until timeout 10 import -window "$1" "$now" &&
        [ "$(compare -metric AE "$before" "$now" null: 2>&1)" = 0 ] &&
        (($(convert "$now" -sample 256x256 -format %k info:) > 16)); do
        ((SECONDS < deadline)) || { rm -f "$before" "$now"; return 1; }
        mv "$now" "$before" 2>/dev/null || true
    done
    convert "$now" "$2"
    rm -f "$before" "$now"
}

# Waits up to $2 seconds for sound in the file $1, where SDL's disk driver writes what the
# game plays (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE=$1): its silence is all zeros.
wait_heard() {
    local deadline=$((SECONDS + $2))
    until [ "$(tr -d '\0' <"$1" 2>/dev/null | head -c1 | wc -c)" -gt 0 ]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Starts openbox on the display, with its own empty settings and cache folders in $1 so
# that no user's settings count and no other run shares its files, and waits up to 10
# seconds for it to manage the screen. Its process goes into $pids.
start_openbox() {
    XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache" openbox --sm-disable >"$1/openbox.log" 2>&1 &
    pids+=("$!")
    local wm
    for _ in $(seq 200); do
        wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')
        [ -n "$wm" ] && xprop -id "$wm" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"' && return 0
        sleep 0.05
    done
    return 1
}

# Gives the window $1 the keyboard as a player's click would, and waits up to 10 seconds
# until it has it.
take_keyboard() {
    local deadline=$((SECONDS + 10))
    until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
        ((SECONDS < deadline)) || return 1
        xdotool windowactivate "$1" 2>/dev/null || true
        sleep 0.1
    done
}

# The scale, the layout's corner and its drawn size in a window $1 (WIDTHxHEIGHT) for a
# layout $2, as the play and how-to-play screens choose them: "scale x y width height".
fitted() {
    awk -v window="$1" -v layout="$2" 'BEGIN {
        split(window, W, "x"); split(layout, L, "x")
        s = W[1] / L[1]; if (W[2] / L[2] < s) s = W[2] / L[2]; if (s < 1) s = 1
        w = int(L[1] * s + 1e-6); h = int(L[2] * s + 1e-6)
        printf "%.9f %d %d %d %d\n", s, int((W[1] - w) / 2), int((W[2] - h) / 2), w, h }'
}

# Clicks the window $1, a screen of layout $2 drawn in a window $3 (WIDTHxHEIGHT), at the
# layout's point ($4, $5).
click_at_layout() {
    local s x y w h
    read -r s x y w h < <(fitted "$3" "$2")
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove "$(awk "BEGIN { print int($X + $x + $4 * $s) }")" "$(awk "BEGIN { print int($Y + $y + $5 * $s) }")" click 1
}
