#!/usr/bin/env bash
# install_test.sh BUILD_DIR WITH_DISPLAY: installs the build into a fresh
# prefix and checks what a desktop and a player meet there: the layout, the
# menu entry and the metainfo as their validators read them, the icons'
# sizes, the three programs' command lines, and the installed game played
# in its own window by a user whose home is a fresh folder, keeping its
# progress there and nothing in the installation, nor with a relative HOME.
set -euo pipefail
build=$1
with_display=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

id=io.github.kirarikado.kirari
expected=(
    games/kirari bin/kirari-sim bin/kirari-data
    share/games/kirari/data/res.am
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    share/man/man6/kirari.6.gz share/man/man1/kirari-sim.1.gz share/man/man1/kirari-data.1.gz
    share/doc/kirari/copyright
)
for size in 48 64 128 256; do expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
for size in 48 64 128 256; do
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width $height" = "$size $size" ] || { echo "icon ${size}: $width x $height" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '^Categories=Game;CardGame;$' "$prefix/share/applications/$id.desktop"
grep -q '^Name\[ja\]=' "$prefix/share/applications/$id.desktop"
for page in "$prefix"/share/man/man*/*.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done

"$here/cli_conventions.sh" "$prefix/games/kirari" "$prefix/bin/kirari-sim" "$prefix/bin/kirari-data"

# The installation is read as it lies: the game may not write into it,
# even as root.
before=$(find "$prefix" | sort | md5sum)
mkdir "$work/home"
"$with_display" "$here/plays_until_saved.sh" "$prefix/games/kirari" "$work/home"
"$with_display" "$here/relative_home.sh" "$prefix/games/kirari" "$work"
after=$(find "$prefix" | sort | md5sum)
[ "$before" = "$after" ] || { echo "the game wrote into its installation" >&2; exit 1; }
echo "installed, validated and played: progress in $work/home/.local/share/kirari/sd"
