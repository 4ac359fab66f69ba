#!/usr/bin/env bash
# Builds the Debian package of the last commit twice, in two fresh clones in different
# folders, one after the other, and checks that the two packages are the same bytes.
# The first build is given no SOURCE_DATE_EPOCH, whatever the caller has set: its clone's
# files bear the time of its checkout, its renderings the time of its build. The second
# is given the commit's time as SOURCE_DATE_EPOCH, as a distribution's builder would, and
# its clone's files bear a date years back. So neither the time of a checkout or a build
# nor the presence of SOURCE_DATE_EPOCH may reach the package.
# Both builds leave the tests out, which the package does not hold, and compile everything
# themselves: an object ccache kept from another build could hide a difference.
# Prints both packages' SHA-256 sums; on a difference, the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Clones the commit into $1, gives every checked-out file the date $2 if there is one,
# and builds the package there; prints the package's path.
package() {
    git clone -q --no-checkout "$PWD" "$1"
    git -C "$1" checkout -q "$commit"
    [ -z "$2" ] || find "$1" -path "$1/.git" -prune -o -exec touch -h -d "$2" {} +
    # libarchive writes a path that is not ASCII (the second clone's) only under a UTF-8
    # locale, which a machine with no locale set does not have.
    (cd "$1" && export CCACHE_DISABLE=1 LC_ALL=C.UTF-8 && cmake --preset release -DBUILD_TESTING=OFF &&
        cmake --build --preset release &&
        cpack --config build/release/CPackConfig.cmake -B "$1/package") >"$1.log" 2>&1 ||
        { cat "$1.log" >&2; exit 1; }
    ls "$1"/package/pechikoro_*.deb
}

first=$(unset SOURCE_DATE_EPOCH; package "$work/first" "")
second=$(export SOURCE_DATE_EPOCH="$(git log -1 --format=%ct "$commit")"
         package "$work/second checkout/ぺちころ" "2001-02-03 04:05:06 UTC")
sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
    dpkg-deb -R "$first" "$work/first.unpacked"
    dpkg-deb -R "$second" "$work/second.unpacked"
    diff -r "$work/first.unpacked" "$work/second.unpacked" || true
    echo "FAIL: two builds of $commit differ"
    exit 1
fi
echo "ok: two builds of $commit give the same package, one of them without SOURCE_DATE_EPOCH"
