#!/usr/bin/env bash
# What a screen reader hears of the game's messages, read over the desktop's accessibility
# bus (AT-SPI) as a screen reader reads it, in a session bus and an X server of the test's
# own: the intro of かんたん and the farewell of やめる are each an alert named with their
# text and described by it, holding that text and an OK button that has the focus.
# Usage: ScreenReaderUnderXvfb.sh <pechikoro executable>
set -euo pipefail
game="$1"
# A session bus of its own, which starts the accessibility bus when asked for it, with its
# socket in a runtime folder of the test's own.
if [ -z "${PECHI_SESSION_RUNTIME:-}" ]; then
    PECHI_SESSION_RUNTIME=$(mktemp -d)
    export PECHI_SESSION_RUNTIME XDG_RUNTIME_DIR=$PECHI_SESSION_RUNTIME
    exec dbus-run-session -- "$0" "$@"
fi
source "$(dirname "$0")/../support/XvfbGame.sh"

use_scratch_folder
trap 'for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$work" "$PECHI_SESSION_RUNTIME"' EXIT
export SDL_AUDIODRIVER=dummy
# As a desktop with a screen reader running asks of every program.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_xvfb "$work"
pids+=("$xvfb_pid")

a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress |
    sed -E "s/^\('(.*)',\)$/\1/") || fail "no accessibility bus"
[ -n "$a11y" ] || fail "no accessibility bus"

# A method $3 (and its arguments) of the accessible at the bus name $1 and path $2; the
# answer as gdbus prints it. Under a locale without UTF-8 (CI sets none) gdbus would print
# the game's words as escapes, so it alone is given one.
ask() {
    local bus=$1 path=$2
    shift 2
    LC_ALL=C.UTF-8 gdbus call --address "$a11y" --dest "$bus" --object-path "$path" --method "$@" 2>/dev/null
}
# The accessible's name, description, role's name: the string alone.
text_of() { ask "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$3" | sed -E "s/^\(<'(.*)'>,\)$/\1/"; }
role_of() { ask "$1" "$2" org.a11y.atspi.Accessible.GetRoleName | sed -E "s/^\('(.*)',\)$/\1/"; }
# Whether the accessible at $1 $2 is in the state of the bit $3: 12 focused, 30 visible.
in_state() {
    local low
    low=$(ask "$1" "$2" org.a11y.atspi.Accessible.GetState | sed -E 's/^\(\[uint32 ([0-9]+),.*/\1/')
    (((low >> $3) & 1))
}
# "bus path" of each child of the accessible.
# gdbus names the type of the first path alone. None for an accessible with no children.
children() {
    { ask "$1" "$2" org.a11y.atspi.Accessible.GetChildren | grep -oE "'[^']+', (objectpath )?'[^']+'" |
        sed -E "s/'([^']+)', (objectpath )?'([^']+)'/\1 \3/"; } || true
}

# "bus path" of every accessible under those given on standard input, down to the depth $1.
descendants() {
    local depth=$1 bus path
    while read -r bus path; do
        echo "$bus $path"
        if ((depth > 0)); then
            children "$bus" "$path" | descendants $((depth - 1))
        fi
    done
}

# Waits up to $2 seconds for the dialog named $1 on the accessibility bus; prints its "bus path".
wait_dialog() {
    local deadline=$((SECONDS + $2)) bus path
    while ((SECONDS < deadline)); do
        while read -r bus path; do
            case "$(role_of "$bus" "$path")" in dialog | alert | "alert message") ;; *) continue ;; esac
            [ "$(text_of "$bus" "$path" Name)" = "$1" ] && { echo "$bus $path"; return 0; }
        done < <(children org.a11y.atspi.Registry /org/a11y/atspi/accessible/root | descendants 1)
        sleep 0.2
    done
    return 1
}

# The message $1 as the reader finds it: named and described with its text, the text in it,
# and its OK a button with the focus. What is not shown a reader does not read. The reader
# is told of the window as it opens, before all of it shows: it is read until it holds all
# that, for up to 20 seconds.
reads_message() {
    local bus path words ok focus piece deadline=$((SECONDS + 20))
    read -r bus path < <(wait_dialog "$1" 20) || fail "no dialog named $1 on the accessibility bus"
    [ "$(text_of "$bus" "$path" Description)" = "$1" ] ||
        fail "the dialog $1 is described as '$(text_of "$bus" "$path" Description)'"
    while :; do
        words= ok= focus=no
        while read -r piece; do
            in_state $piece 30 || continue
            case "$(role_of $piece)" in
            label | static) words+=$(text_of $piece Name) ;;
            "push button")
                ok=$(text_of $piece Name)
                in_state $piece 12 && focus=yes
                ;;
            esac
        done < <(children "$bus" "$path" | descendants 2)
        [ "$words" = "$1" ] && [ "$ok" = OK ] && [ $focus = yes ] && break
        ((SECONDS < deadline)) || fail "the dialog $1 reads '$words', its button '$ok' (focus: $focus)"
        sleep 0.2
    done
    ok "a screen reader reads $1, and its OK with the focus"
}

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
menu=$(wait_window ぺちころ 20) || fail "no menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove $((X + 56 + 100)) $((Y + 120 + 24)) click 1 # かんたん
reads_message "せいげんじかんは１００びょう、３０ひきたたけばクリア！"
answer_message 10 || fail "the intro stays"

play=$(wait_window ぺちころ 10) || fail "no play screen"
eval "$(xdotool getwindowgeometry --shell "$play")"
xdotool mousemove $((X + 488 + 68)) $((Y + 384 + 24)) click 1 # やめる
wait_message_box "$game_pid" 10 >/dev/null || fail "no farewell"
reads_message "またね！"
answer_message 10 || fail "the farewell stays"
