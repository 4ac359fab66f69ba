#!/usr/bin/env bash
# Builds the Debian package and has lintian check it: no error and no warning. The other
# tags are printed for whoever reads the log.
# Usage: PackageLint.sh <CPackConfig.cmake>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$1" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
lintian --info --pedantic --fail-on error,warning "$work"/pechikoro_*.deb
