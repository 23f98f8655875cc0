#!/bin/sh
# Runs a command inside a private X server, so that window tests need no display.
set -e
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with_display.sh: xvfb-run is not installed" >&2
    exit 1
fi
# No sound card here: let SDL play into its silent driver without probing.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_AUDIODRIVER
exec xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" "$@"
