#!/usr/bin/env bash
# deb_test.sh BUILD_DIR WITH_DISPLAY: makes the Debian package from the
# build, lists its contents and dependencies, has lintian look at it (no
# error allowed), unpacks it into a scratch root and plays the game from
# there until it keeps a game's progress in a fresh home.
set -euo pipefail
build=$1
with_display=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/kirari_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
for file in ./usr/games/kirari ./usr/bin/kirari-sim ./usr/bin/kirari-data \
    ./usr/share/games/kirari/data/res.am \
    ./usr/share/applications/io.github.kirarikado.kirari.desktop \
    ./usr/share/metainfo/io.github.kirarikado.kirari.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/io.github.kirarikado.kirari.png \
    ./usr/share/man/man6/kirari.6.gz ./usr/share/doc/kirari/copyright; do
    grep -qx "$file" "$work/contents" || { echo "not in the package: $file" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
# Found by dpkg-shlibdeps in what the programs link, and the font by hand.
for package in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 \
    libstdc++6 fonts-ipafont-gothic; do
    [[ "$depends" == *"$package"* ]] || { echo "no dependency on $package" >&2; exit 1; }
done
if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
    cat "$work/lintian"
    if grep -q '^E: ' "$work/lintian"; then
        echo "lintian reports errors" >&2
        exit 1
    fi
fi
root="$work/root"
dpkg-deb -x "$deb" "$root"
# The menu entry names the game where the package puts it; /usr/games is on
# the login PATH, so nothing in /usr/bin leads to it.
grep -qx 'Exec=/usr/games/kirari' "$root/usr/share/applications/io.github.kirarikado.kirari.desktop" ||
    { echo "the menu entry does not start /usr/games/kirari" >&2; exit 1; }
[ ! -e "$root/usr/bin/kirari" ] && [ ! -L "$root/usr/bin/kirari" ] ||
    { echo "the package holds /usr/bin/kirari" >&2; exit 1; }
"$here/cli_conventions.sh" "$root/usr/games/kirari"
mkdir "$work/home"
"$with_display" "$here/plays_until_saved.sh" "$root/usr/games/kirari" "$work/home"
echo "unpacked and played: progress in $work/home/.local/share/kirari/sd"
