#!/usr/bin/env bash
# history_survives_a_full_disk.sh SIM DATA
# A series kept in a folder whose files cannot grow past 8 KiB (ulimit -f
# stops a write as a full disk does), one game a run: once the history can
# take no more, each game's line waits beside it. The first run with room
# again adds the waiting lines before its own, and the history holds every
# game the record counted, in order, without a gap.
set -euo pipefail
sim=$1 data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-full-disk-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/sd
history=$folder/history.jsonl
# Past the limit a write fails (EFBIG) instead of ending the writer.
trap '' XFSZ

size() { stat -c %s "$history" 2>/dev/null || echo 0; }

# Until three games in a row found the history full.
full=0
for ((run = 1; run <= 40 && full < 3; run++)); do
    before=$(size)
    (
        ulimit -f 8
        "$sim" series --seed "$run" --games 1 --progress "$folder" >/dev/null 2>>"$work/said"
    )
    if [ "$(size)" -eq "$before" ]; then full=$((full + 1)); else full=0; fi
done
if [ "$full" -lt 3 ]; then
    echo "the history never filled up under the limit" >&2
    exit 1
fi
if [ ! -s "$folder/history.pending" ] || ! grep -q "history.jsonl" "$work/said"; then
    echo "a line the history could not take neither waits nor was said:" >&2
    cat "$work/said" >&2
    exit 1
fi

"$sim" series --seed 99 --games 1 --progress "$folder" >"$work/out"
counted=$(sed -n 's/^games played in the record: //p' "$work/out")
games=$("$data" history "$folder" --csv | tail -n +2 | cut -d, -f1 | tr '\n' ' ')
if [ "$games" != "$(seq -s ' ' 1 "$counted") " ]; then
    echo "the record counts $counted games; the history holds games $games" >&2
    exit 1
fi
if [ -e "$folder/history.pending" ]; then
    echo "history.pending is left although the history took every line" >&2
    exit 1
fi
echo "history: full after $((run - 4)) games, every one of $counted games kept"
