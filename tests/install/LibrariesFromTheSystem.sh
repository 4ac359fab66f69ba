#!/usr/bin/env bash
# The game takes its libraries from the system alone: others of the same names in the
# folder it is started from are never loaded.
# Usage: LibrariesFromTheSystem.sh <game executable>
set -euo pipefail
game=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
needed=$(LD_TRACE_LOADED_OBJECTS=1 "$game" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
[ -n "$needed" ] || { echo "FAIL: the game's libraries could not be listed"; exit 1; }
for library in $needed; do
    ln -s "$library" .
done
traced=$(LD_TRACE_LOADED_OBJECTS=1 "$game")
strays=$(awk -v here="$work" '($2 == "=>" && $3 !~ /^\//) || ($2 != "=>" && $1 !~ /^\/|^linux-vdso/) || index($0, here)' <<<"$traced")
if [ -n "$strays" ]; then
    echo "FAIL: libraries loaded from the folder the game started in:"
    echo "$strays"
    exit 1
fi
echo "ok: $(wc -l <<<"$needed") libraries, all from the system"
