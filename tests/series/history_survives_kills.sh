#!/usr/bin/env bash
# history_survives_kills.sh SIM DATA [KILLS]
# Kills `kirari-sim series --progress` with SIGKILL at a random moment, KILLS
# times (200 by default), starting it again each time on the same folder.
# After every kill every complete line of the history reads, the history
# holds games 1 to L without a gap, L being the progress record's count or
# the one before it (the game being written when the kill came), and the
# complete lines of the last look are still there, byte for byte. A last run
# that is not killed goes on with both in step.
set -euo pipefail
sim=$1 data=$2 kills=${3:-200}

# On a disk, where the fsyncs keep each write open long enough for kills to
# land in it (see survives_kills.sh).
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-history-kills-XXXXXX")
folder=$work/sd
history=$folder/history.jsonl
writer=
cleanup() {
    if [ -n "$writer" ]; then kill -KILL "$writer" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

seed=${KILL_SEED:-$$}
RANDOM=$seed
exec {pause}<> <(:)

# "games G last L" of the history, or "none" without one; fails on a
# complete line that does not read.
read_history() {
    if [ ! -e "$history" ]; then
        echo none
        return
    fi
    local summary lines
    summary=$("$data" history "$folder" 2>"$work/reader.err") || return 1
    lines=$(wc -l <"$history")
    local games last damaged
    games=$(sed -n 's/^games //p' <<<"$summary")
    last=$(sed -n 's/^last game //p' <<<"$summary")
    damaged=$(sed -n 's/^damaged lines //p' <<<"$summary")
    if [ "$damaged" != 0 ] || [ "$games" != "$lines" ]; then
        echo "$lines complete lines, $games read, $damaged damaged" >"$work/reader.err"
        return 1
    fi
    # The series began at game 1: a game the record counted and the
    # history lost would leave fewer lines than the last game's number.
    if [ "$games" != "$last" ]; then
        echo "$games games up to game $last" >"$work/reader.err"
        return 1
    fi
    echo "games $games last $last"
}

# The progress record's count of games, 0 when there is none.
read_progress() {
    local now
    now=$("$sim" progress "$folder")
    if [ "$now" = absent ]; then echo 0; else echo "${now#gamesPlayed }"; fi
}

faults=0 behind=0 movedOn=0 last=none
: >"$work/kept"
# On a busy machine a life may end before its first game: the kills go on
# (up to ten times as many) until a quarter of them have moved the history.
for ((kill = 1; kill <= kills || (movedOn < kills / 4 && kill <= 10 * kills); kill++)); do
    "$sim" series --seed "$RANDOM" --games 100000000 --progress "$folder" >/dev/null 2>"$work/writer.err" &
    writer=$!
    ms=$((2 + (RANDOM % 300) * (RANDOM % 300) / 300))
    read -r -t "$(printf '0.%03d' "$ms")" -u "$pause" || true
    if ! kill -0 "$writer" 2>/dev/null; then
        echo "kill $kill: the series had ended by itself:" >&2
        cat "$work/writer.err" >&2
        exit 1
    fi
    kill -KILL "$writer"
    wait "$writer" 2>/dev/null || true
    writer=

    if ! now=$(read_history); then
        faults=$((faults + 1))
        echo "kill $kill (after ${ms} ms): $(cat "$work/reader.err")" >&2
        continue
    fi
    games=$(read_progress)
    lastGame=0
    [ "$now" = none ] || lastGame=${now##* }
    if [ "$lastGame" -ne "$games" ] && [ "$lastGame" -ne $((games - 1)) ]; then
        faults=$((faults + 1))
        echo "kill $kill: the history ends at game $lastGame, the record counts $games" >&2
    fi
    [ "$lastGame" -eq "$games" ] || behind=$((behind + 1))
    # What the last look kept, whole lines, is still the history's start.
    keptBytes=$(stat -c %s "$work/kept")
    if [ "$keptBytes" -gt 0 ] && ! cmp -s -n "$keptBytes" "$work/kept" "$history"; then
        faults=$((faults + 1))
        echo "kill $kill: lines already in the history changed or went" >&2
    fi
    if [ -e "$history" ]; then head -n "$(wc -l <"$history")" "$history" >"$work/kept"; fi
    [ "$now" != "$last" ] && movedOn=$((movedOn + 1))
    last=$now
done

# Left alone, the series goes on and both move on together.
before=$(read_progress)
"$sim" series --seed 1 --games 3 --progress "$folder" >/dev/null
after=$(read_progress)
now=$(read_history) || {
    faults=$((faults + 1))
    echo "after the last run: $(cat "$work/reader.err")" >&2
}
if [ "$after" -ne $((before + 3)) ] || [ "${now##* }" != "$after" ]; then
    faults=$((faults + 1))
    echo "after 3 more games from $before the record counts $after and the history reads \"$now\"" >&2
fi

echo "history: $((kill - 1)) kills, $faults faults, one game behind after $behind," \
    "changed after $movedOn, last $now (delay seed $seed)"
[ "$faults" -eq 0 ] && [ "$movedOn" -ge $((kills / 4)) ]
