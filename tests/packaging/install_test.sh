#!/usr/bin/env bash
# install_test.sh BUILD_DIR WITH_DISPLAY: installs the build into a fresh
# prefix, as a user installs into ~/.local, and checks what a desktop and a
# player meet there: the layout, the menu entry and the metainfo as their
# validators read them, the menu entry and PREFIX/bin/kirari starting the
# game, the icons' sizes, the three programs' command lines, and the game
# started as `kirari` from the PATH and played in its own window by a user
# whose home is a fresh folder, keeping its progress there and nothing in
# the installation, nor with a relative HOME.
set -euo pipefail
build=$1
with_display=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A space in it, as a home folder's name may hold.
prefix="$work/user prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

# The program a menu entry starts, as a desktop reads its Exec line: the
# value's escapes, then the command line's quoting, then %%.
menu_command() {
    local value text="" command="" i c
    value=$(sed -n 's/^Exec=//p' "$1")
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [ "$c" = '\' ]; then
            i=$((i + 1))
            c=${value:i:1}
            case $c in s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
        fi
        text+=$c
    done
    if [ "${text:0:1}" = '"' ]; then
        [ "${text: -1}" = '"' ] || { echo "Exec: unclosed quote: $value" >&2; return 1; }
        text=${text:1:${#text}-2}
        for ((i = 0; i < ${#text}; i++)); do
            c=${text:i:1}
            if [ "$c" = '\' ]; then
                i=$((i + 1))
                c=${text:i:1}
            fi
            command+=$c
        done
    else
        command=$text
    fi
    printf '%s\n' "${command//%%/%}"
}

id=io.github.kirarikado.kirari
expected=(
    games/kirari bin/kirari bin/kirari-sim bin/kirari-data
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
# The menu entry starts the game by its path, whatever the desktop's PATH;
# and the prefix's bin/ holds a kirari leading to it, also where the path
# needs quoting in the entry.
odd="$work/it's \"odd\" \$HOME \`x\` 100%"
cmake --install "$build" --prefix "$odd" > "$work/install-odd.log"
for place in "$prefix" "$odd"; do
    entry="$place/share/applications/$id.desktop"
    desktop-file-validate "$entry"
    command=$(menu_command "$entry")
    [ "$command" = "$place/games/kirari" ] || { echo "the menu entry starts $command" >&2; exit 1; }
    [ "$("$command" --version)" = "$("$build/kirari" --version)" ] ||
        { echo "the menu entry's command does not start the game" >&2; exit 1; }
    [ "$(readlink "$place/bin/kirari")" = ../games/kirari ] ||
        { echo "$place/bin/kirari does not lead to the game" >&2; exit 1; }
done
rm -rf "$odd"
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
# Started as `kirari` from a PATH that holds the prefix's bin/, as a login
# PATH holds ~/.local/bin.
game=$(PATH="$prefix/bin:/usr/bin:/bin" command -v kirari)
[ "$game" = "$prefix/bin/kirari" ] || { echo "kirari on the PATH: $game" >&2; exit 1; }
"$with_display" "$here/plays_until_saved.sh" "$game" "$work/home"
"$with_display" "$here/relative_home.sh" "$prefix/games/kirari" "$work"
after=$(find "$prefix" | sort | md5sum)
[ "$before" = "$after" ] || { echo "the game wrote into its installation" >&2; exit 1; }
echo "installed, validated and played: progress in $work/home/.local/share/kirari/sd"
