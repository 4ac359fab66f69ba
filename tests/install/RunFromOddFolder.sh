#!/usr/bin/env bash
# Copies a test of the game and the game's sound files (the tunes with their soundfonts, and
# the effects) into folders with odd names, and runs it in each: one whose name holds
# spaces, Japanese and a double quote, and one whose name is not UTF-8 at all. The test is
# told its folder, as bytes, in GAME_FOLDER.
# Usage: RunFromOddFolder.sh <test executable> <folder with the sound files>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in "ぺちころ \"おと\" の フォルダ" "$(printf 'caf\351 \377\376 \x82\xd8\x82\xbf')"; do
    folder="$work/$name"
    mkdir -p "$folder"
    cp "$1" "$folder/"
    for file in tam-n08.mid tam-n08.sf2 tamau01.mid tamau01.sf2 ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav; do
        cp "$2/$file" "$folder/"
    done
    (cd "$work" && GAME_FOLDER="$folder" "$folder/$(basename "$1")")
done
