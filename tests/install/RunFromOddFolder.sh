#!/usr/bin/env bash
# Copies a test of the game and the game's six sound files into a folder whose name holds
# spaces, Japanese and a double quote, and runs it there.
# Usage: RunFromOddFolder.sh <test executable> <folder with the sound files>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/ぺちころ \"おと\" の フォルダ"
mkdir -p "$folder"
cp "$1" "$folder/"
for file in tam-n08.mid tamau01.mid ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav; do
    cp "$2/$file" "$folder/"
done
cd "$work"
"$folder/$(basename "$1")"
