#!/usr/bin/env bash
# with_display.sh COMMAND [ARGUMENT...]: runs a command inside a private X
# server (1280 x 960), so that window tests need no display. The server picks
# a free display number itself (-displayfd), so several of these can start
# at once, as ctest does with the display tests.
set -euo pipefail
if ! command -v Xvfb > /dev/null 2>&1; then
    echo "with_display.sh: Xvfb is not installed" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-display-XXXXXX")
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2> /dev/null || true
        wait "$server" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# -noreset: the server would otherwise reset whenever its last client
# leaves (a test closing its connection as its game ends), and refuse the
# next test's connection while it does.
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/server.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.05
done
if ! [ -s "$work/display" ]; then
    echo "with_display.sh: the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=":$(cat "$work/display")"
# No sound card here: let SDL play into its silent driver without probing.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# In the background, so that a timeout's TERM still takes the server down.
"$@" &
child=$!
trap 'kill "$child" 2> /dev/null; exit 143' TERM INT
status=0
wait "$child" || status=$?
exit "$status"
