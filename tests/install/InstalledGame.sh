#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root as dpkg would install it,
# checks what it holds, and starts the installed game through its link under Xvfb until
# the menu shows and its tune is heard. The menu's picture is the screenshot the metadata
# names.
# Usage: InstalledGame.sh <CPackConfig.cmake> <app id> <screenshot file>
set -euo pipefail
config="$1"
app_id="$2"
screenshot="$3"

work=$(mktemp -d)
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../support/XvfbGame.sh"

cpack --config "$config" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/pechikoro_*.deb)
ok "built $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Version)" = 2.00 ] || fail "package version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-mixer-2.0-0 fonts-ipafont-gothic; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "does not recommend qt6-wayland"
ok "depends on the runtime packages: $depends; recommends qt6-wayland"

root="$work/root"
dpkg -x "$deb" "$root"
program="$root/usr/lib/games/pechikoro"
[ -x "$program/pechikoro" ] || fail "no game in /usr/lib/games/pechikoro"
for sound in tam-n08.mid tam-n08.sf2 tamau01.mid tamau01.sf2 ose_a1.wav bse_b4.wav ose_b1.wav ose_d7.wav; do
    [ -s "$root/usr/share/games/pechikoro/$sound" ] || fail "no $sound in /usr/share/games/pechikoro"
    [ "$(readlink "$program/$sound")" = "../../../share/games/pechikoro/$sound" ] ||
        fail "$sound beside the game is not a relative link to /usr/share/games/pechikoro"
done
[ "$(readlink "$root/usr/games/pechikoro")" = ../lib/games/pechikoro/pechikoro ] ||
    fail "/usr/games/pechikoro is not a relative link to the game"
ok "the game in /usr/lib/games/pechikoro, linked from /usr/games, its sounds linked from /usr/share/games"

icons="$root/usr/share/icons/hicolor"
for size in 16 32 48 64 128 256; do
    [ -s "$icons/${size}x${size}/apps/pechikoro.png" ] || fail "no ${size}x${size} icon"
done
for icon in "$icons"/*/apps/pechikoro.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || fail "the $size icon is $(identify -format '%wx%h' "$icon")"
done
ok "the icon at every size: $(ls "$icons" | sort -n | tr '\n' ' ')"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metadata"
grep -q "<release version=\"2.00\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metadata does not say 2.00"
grep -q "screenshots/$(basename "$screenshot")<" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "metadata does not name $(basename "$screenshot")"
ok "desktop entry and metadata validate"

start_xvfb "$work"
# What the game plays goes to a file, so that the menu's tune is heard.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" QT_LOGGING_RULES='pechi.sound=true'
(cd / && exec "$root/usr/games/pechikoro") >"$work/game.log" 2>&1 &
game_pid=$!
wait_title_or_menu "$game_pid" 15 >/dev/null || fail "no title and no menu"
menu=$(wait_window ぺちころ 10) || fail "no menu"
ok "the installed game shows its menu"
wait_heard "$work/sound.raw" 20 || fail "the menu's tune is not heard: $(cat "$work/game.log")"
if grep -E 'cannot|not a readable' "$work/game.log"; then fail "the installed game did not find its sounds"; fi
ok "the menu's tune plays, read through the links beside the game"
mkdir -p "$(dirname "$screenshot")"
settled_shot "$menu" "$screenshot" || fail "the menu is never drawn"
ok "screenshot $screenshot"
