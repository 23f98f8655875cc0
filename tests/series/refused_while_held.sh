#!/usr/bin/env bash
# refused_while_held.sh SIM DATA
# The tools that write a saved folder take its lock as the game does: while
# the folder is held (here by this script, through the very lock a running
# game takes), each is refused in one line with status 1 and writes nothing;
# what only reads it still answers. Let go, they write.
set -euo pipefail
sim=$1 data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-held-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/sd
mkdir "$folder"

refused() {  # refused WHAT COMMAND...: status 1, one line saying why, nothing written
    local what=$1 status=0
    shift
    "$@" >/dev/null 2>"$work/err" || status=$?
    if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -q "already running on $folder" "$work/err"; then
        echo "$what while the folder is held: status $status, said:" >&2
        cat "$work/err" >&2
        exit 1
    fi
}

exec {held}>"$folder/.kirari.lock"
flock --exclusive --nonblock "$held"
refused "series --progress" "$sim" series --seed 1 --games 1 --progress "$folder"
refused "write-config" "$sim" write-config "$folder" --times 1
refused "save-write" "$data" save-write "$folder/opt.am" options speed=2
written=$(find "$folder" -mindepth 1 ! -name .kirari.lock)
[ -z "$written" ] || { echo "written while held: $written" >&2; exit 1; }
[ "$("$sim" progress "$folder")" = absent ] || { echo "progress does not read a held folder" >&2; exit 1; }

exec {held}>&-
"$sim" series --seed 1 --games 1 --progress "$folder" >/dev/null
"$sim" write-config "$folder" --times 1
"$data" save-write "$folder/opt.am" options speed=2
[ "$("$sim" progress "$folder")" = "gamesPlayed 1" ] || { echo "no game once let go" >&2; exit 1; }
[ -f "$folder/cfg.am" ] && [ -f "$folder/opt.am" ] || { echo "nothing written once let go" >&2; exit 1; }
