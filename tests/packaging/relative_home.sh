#!/usr/bin/env bash
# relative_home.sh GAME WORK: starts an installed game (inside
# with_display.sh) with a relative HOME, which names no home: the game works
# from its own folder, so taken as given it would make the saved folder
# inside the installation. A seeded autoplay keeps nothing of its own, so
# the run writes nowhere; it is ended once its table is up, and must end
# cleanly and in silence. The caller checks the installation is unchanged.
set -euo pipefail
game=$1
work=$2
scenes="$work/relative-home.scenes"
: > "$scenes"
env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME=relhome "$game" --window --seed 5 --autoplay 1 \
    --scene-log "$scenes" > "$work/relative-home.out" 2> "$work/relative-home.err" &
pid=$!
trap 'kill $pid 2> /dev/null || true' EXIT
# A limit to fail at, for a busy machine: the table is up in well under one.
for _ in $(seq 1200); do
    grep -qx table "$scenes" && break
    kill -0 $pid 2> /dev/null || break
    sleep 0.5
done
if ! grep -qx table "$scenes"; then
    echo "with a relative HOME the installed game never reached its table:" >&2
    cat "$work/relative-home.err" >&2
    exit 1
fi
kill -TERM $pid
status=0
wait $pid || status=$?
trap - EXIT
if [ "$status" -ne 0 ] || [ -s "$work/relative-home.err" ]; then
    echo "with a relative HOME the installed game ended with status $status, saying:" >&2
    cat "$work/relative-home.err" >&2
    exit 1
fi
