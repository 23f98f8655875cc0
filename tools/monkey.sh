#!/usr/bin/env bash
# tools/monkey.sh [MINUTES]: the real game under Xvfb in the hands of
# kirari-monkey (random moves, clicks and key presses, Escape and the pause
# menu included) for MINUTES (1 by default). When the game ends by its own
# menu it starts again. Every run is recorded; a run that crashes keeps its
# replay file in build/monkey/. Reports the scenes seen, the crashes (exit
# status 1 if any) and how the resident memory of the longest run grew over
# its last 80%.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-1}
build=${KIRARI_BUILD:-build}
for needed in "$build/kirari" "$build/kirari-monkey" "$build/data/res.am"; do
    if [ ! -e "$needed" ]; then
        echo "monkey: $needed is missing; build first (./test.sh or ./play.sh)" >&2
        exit 2
    fi
done
command -v Xvfb > /dev/null || { echo "monkey: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-monkey-XXXXXX")
keep=$build/monkey
mkdir -p "$keep"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the game as a player has it, so that its saved files stay here.
mkdir -p "$work/game/data"
cp "$build/kirari" "$work/game/"
cp "$build/data/res.am" "$work/game/data/"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

seconds=$((minutes * 60))
end=$((SECONDS + seconds))
"$build/kirari-monkey" "$seconds" "$RANDOM" "$work/scenes.log" > "$work/monkey.out" &
monkey=$!

runs=0 crashes=0 longest=0 longest_run=0
while [ "$SECONDS" -lt "$end" ]; do
    runs=$((runs + 1))
    record="$work/run-$runs.rpl"
    "$work/game/kirari" --record "$record" --scene-log "$work/scenes.log" > /dev/null 2> "$work/run-$runs.err" &
    game=$!
    : > "$work/rss-$runs"
    while kill -0 "$game" 2> /dev/null; do
        awk '/^VmRSS/ { print $2 }' "/proc/$game/status" >> "$work/rss-$runs" 2> /dev/null || true
        if [ "$SECONDS" -ge "$end" ]; then kill -TERM "$game" 2> /dev/null || true; fi
        sleep 1
    done
    status=0
    wait "$game" || status=$?
    samples=$(wc -l < "$work/rss-$runs")
    if [ "$samples" -gt "$longest" ]; then longest=$samples longest_run=$runs; fi
    if [ "$status" -ne 0 ]; then
        crashes=$((crashes + 1))
        cp "$record" "$keep/crash-$(date +%Y%m%d-%H%M%S)-$runs.rpl"
        echo "monkey: run $runs ended with status $status:" >&2
        tail -n 20 "$work/run-$runs.err" >&2
    fi
done
kill "$monkey" 2> /dev/null || true
wait "$monkey" 2> /dev/null || true

echo "monkey: $minutes min, $runs runs, $crashes crashes"
echo "monkey: scenes seen: $(sort "$work/scenes.log" | uniq -c | awk '{ count = $1; $1 = ""; sub(/^ /, ""); printf "%s%s ×%d", sep, $0, count; sep = ", " }')"
if [ "$longest" -ge 5 ]; then
    # Growth over the last 80% of the longest run, per hour.
    awk -v n="$longest" '
        NR == int(n * 0.2) + 1 { first = $1; from = NR }
        { last = $1; to = NR }
        END {
            kb = last - first; span = to - from
            printf "monkey: resident memory of the longest run (%d s): %.1f MB at the end, %+.2f MB over its last 80%% (%+.2f MB per hour)\n",
                n, last / 1024, kb / 1024, (span > 0 ? kb / 1024 * 3600 / span : 0)
        }' "$work/rss-$longest_run"
fi
[ "$crashes" -eq 0 ]
