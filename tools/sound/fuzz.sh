#!/usr/bin/env bash
# Fuzzes every reader the game or the build runs on a file with libFuzzer, each for a
# bounded time: the music command reader, the tune and effect checks and the soundfont
# cutter. Fails on the first crash, leaving its input in build/fuzz/crashes.
#   tools/sound/fuzz.sh [seconds per target, default 60]
# Builds with clang in its own folder (the "fuzz" preset, build/fuzz). The seeds are the
# commands in tools/sound/fuzz-corpus, the sounds the build writes from the repo's scores
# and recipes, the soundfonts it cuts, and the system's soundfont they are cut from.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [seconds]" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang++ is needed to fuzz" >&2; exit 2; }

build=build/fuzz
[ -f "$build/CMakeCache.txt" ] || cmake --preset fuzz
cmake --build --preset fuzz

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
mkdir -p "$seeds/midi" "$seeds/wave" "$seeds/soundfont" "$build/crashes"
cp "$build/app/tam-n08.mid" "$build/app/tamau01.mid" "$seeds/midi/"
cp "$build/app/"*.wav "$seeds/wave/"
cp "$build/app/tam-n08.sf2" "$build/app/tamau01.sf2" "$(sed -n 's/^PECHI_SYSTEM_SOUNDFONT:[A-Z]*=//p' "$build/CMakeCache.txt")" \
    "$seeds/soundfont/"

# fuzz <target> <seed folder> [options]: what it finds new goes to a scratch folder, what it
# prints to build/fuzz/<target>.log, of which the last lines are shown.
fuzz() {
    local target=$1 corpus=$2
    shift 2
    mkdir -p "$seeds/found-$target"
    local status=0
    "$build/tools/sound/$target" -max_total_time="$seconds" -artifact_prefix="$build/crashes/$target-" \
        -print_final_stats=1 "$@" "$seeds/found-$target" "$corpus" >"$build/$target.log" 2>&1 || status=$?
    echo "== $target" && tail -n 25 "$build/$target.log"
    return "$status"
}
# Waits for every process named; fails if any did.
all_passed() {
    local status=0
    for pid; do wait "$pid" || status=1; done
    return "$status"
}
# Two at a time, one a core.
fuzz pechi_fuzz_mci tools/sound/fuzz-corpus/mci -max_len=512 & mci=$!
fuzz pechi_fuzz_midi "$seeds/midi" -max_len=65536 & midi=$!
all_passed "$mci" "$midi"
fuzz pechi_fuzz_wave "$seeds/wave" -max_len=65536 & wave=$!
fuzz pechi_fuzz_soundfont "$seeds/soundfont" -rss_limit_mb=4096 & soundfont=$!
all_passed "$wave" "$soundfont"
