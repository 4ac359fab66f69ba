# Sourced by the tests that run the real game in its own X server.
# Needs $work, a private temporary folder the caller removes.

# A private runtime folder, so the game's lock sees no other game on this machine.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok: $*"; }

# Starts an X server of its own and points DISPLAY at it; prints its process id in $xvfb_pid.
start_xvfb() {
    exec {displayfd}<> "$work/displayfd"
    Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$work/displayfd" ] && break
        sleep 0.05
    done
    [ -s "$work/displayfd" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/displayfd")"
}

# Waits up to $2 seconds for a visible window whose title is exactly $1; prints its id.
wait_window() {
    local deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# How many visible windows have the title $1.
count_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
