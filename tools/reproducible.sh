#!/usr/bin/env bash
# Builds the Debian package of the last commit twice, in two fresh clones in different
# folders, one after the other, and checks that the two packages are the same bytes.
# Prints both packages' SHA-256 sums; on a difference, the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

package() {
    git clone -q --no-checkout "$PWD" "$1"
    git -C "$1" checkout -q "$commit"
    (cd "$1" && cmake --preset release && cmake --build --preset release &&
        cpack --config build/release/CPackConfig.cmake -B "$1/package") >"$1.log" 2>&1 ||
        { cat "$1.log" >&2; exit 1; }
    ls "$1"/package/pechikoro_*.deb
}

first=$(package "$work/first")
second=$(package "$work/second checkout/ぺちころ")
sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
    dpkg-deb -R "$first" "$work/first.unpacked"
    dpkg-deb -R "$second" "$work/second.unpacked"
    diff -r "$work/first.unpacked" "$work/second.unpacked" || true
    echo "FAIL: two builds of $commit differ"
    exit 1
fi
echo "ok: two builds of $commit give the same package"
