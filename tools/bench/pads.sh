#!/usr/bin/env bash
# The controllers' figures (tools/bench/PadFigures.cpp), offscreen and without sound: the
# processor share at rest on the menu without a controller, with a pad's device node
# attached (emulated in the process, tests/support/PadNode.h: this machine may have no
# /dev/input) and with one of SDL's virtual pads, and a press's time to the hole's
# picture from either pad and from the keyboard. Release build in build/bench, as
# tools/bench.sh makes it, or BENCH_BUILD.
#   tools/bench/pads.sh [seconds at rest, 20] [presses of each, 200]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BENCH_BUILD:-build/bench}
if [ -z "${BENCH_BUILD:-}" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target pechi_pad_figures >/dev/null
SDL_AUDIODRIVER=none "$build/tools/pechi_pad_figures" "$@"
