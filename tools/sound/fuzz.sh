#!/usr/bin/env bash
# Fuzzes the music command reader and the tune and effect checks with libFuzzer for a bounded time.
#   tools/sound/fuzz.sh [seconds per target, default 60]
# Builds with clang in its own folder (build/fuzz-sound); not part of the test run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [seconds]" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "clang++ is needed to fuzz" >&2; exit 2; }

build=build/fuzz-sound
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target pechi_fuzz_mci pechi_fuzz_midi pechi_fuzz_wave pechi_sounds

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$corpus/mci" "$corpus/midi" "$corpus/wave"
printf '%s' 'open "/opt/ぺちころ/tam-n08.mid" alias MainMidi' >"$corpus/mci/open"
printf '%s' 'open "/tmp/x" alias Evil "/y/tamau01.mid" alias BackMidi' >"$corpus/mci/quoted"
printf '%s' 'play MainMidi from 0' >"$corpus/mci/play"
printf '%s' 'close BackMidi' >"$corpus/mci/close"
cp "$build/app/tam-n08.mid" "$build/app/tamau01.mid" "$corpus/midi/"
cp "$build/app/bse_b4.wav" "$corpus/wave/"

"$build/tools/sound/pechi_fuzz_mci" -max_total_time="$seconds" -max_len=512 "$corpus/mci"
"$build/tools/sound/pechi_fuzz_midi" -max_total_time="$seconds" -max_len=65536 "$corpus/midi"
"$build/tools/sound/pechi_fuzz_wave" -max_total_time="$seconds" -max_len=65536 "$corpus/wave"
