#!/usr/bin/env bash
# plays_until_saved.sh GAME HOME: runs an installed game in its own window
# (inside with_display.sh) as a user whose home is HOME, one character's
# procedure playing seat 0 at ×4 (unseeded: a seeded one plays a series of
# its own, kept nowhere), until the first game's progress record is
# written under HOME; the table is pictured on the way. Nothing may be
# written anywhere else.
set -euo pipefail
game=$1
home=$2
saved="$home/.local/share/kirari/sd"
env -u XDG_DATA_HOME HOME="$home" "$game" --window --autoplay 1 --speed 4 \
    > "$home/game.out" 2> "$home/game.err" &
pid=$!
trap 'kill $pid 2> /dev/null || true' EXIT
# A limit to fail at, for a busy machine: the game is done in well under one.
for _ in $(seq 1200); do
    [ -f "$saved/sd0.am" ] && break
    if ! kill -0 $pid 2> /dev/null; then
        echo "the installed game ended before a game was over:" >&2
        cat "$home/game.err" >&2
        exit 1
    fi
    sleep 0.5
done
if ! [ -f "$saved/sd0.am" ]; then
    echo "no progress record in $saved after ten minutes:" >&2
    cat "$home/game.err" >&2
    exit 1
fi
# The window carries the game's title and its icon (the 64-pixel one of
# the menus), as a window manager would read them.
window=$(LC_ALL=C.UTF-8 xwininfo -root -tree | awk '/"きらりかーど ～大富豪～"/ { print $1; exit }')
[ -n "$window" ] || { echo "no window titled きらりかーど ～大富豪～" >&2; exit 1; }
xprop -id "$window" -notype 32c _NET_WM_ICON > "$home/icon.txt"
icon=$(head -c 60 "$home/icon.txt")
[[ "$icon" == "_NET_WM_ICON = 64, 64,"* ]] || { echo "window icon: ${icon:0:60}" >&2; exit 1; }
# The history of the game that was written is there too.
[ -s "$saved/history.jsonl" ] || { echo "no history in $saved" >&2; exit 1; }
if [ -s "$home/game.err" ]; then
    echo "the installed game said on standard error (it must start in silence):" >&2
    cat "$home/game.err" >&2
    exit 1
fi
