#!/usr/bin/env bash
# check_decisions.sh SIM SEED GAMES
# Plays a logged series, then asks `kirari-sim decide` again, on its logged
# position, for every move and 10捨て of seats 1 to 3: each answer must be
# the cards the series logged (in slot order; a pass as "pass").
set -euo pipefail
sim=$1 seed=$2 games=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$sim" series --seed "$seed" --games "$games" --log "$work/log.jsonl" >/dev/null

# One line per choice: event, the logged cards, the count for --choose, the position.
jq -r 'select((.event == "move" or .event == "discard") and .seat != 0)
       | [.event, (if .cards == [] then "pass" else (.cards | map(tostring) | join(" ")) end),
          (.position.rules.discardCount | tostring), (.position | tojson)] | @tsv' \
    "$work/log.jsonl" >"$work/choices.tsv"

failed=0 moves=0 discards=0
while IFS=$'\t' read -r event logged count position; do
    printf '%s\n' "$position" >"$work/position.json"
    if [ "$event" = discard ]; then
        answer=$("$sim" decide "$work/position.json" --choose "$count" | sed -n 's/^choice: //p')
        discards=$((discards + 1))
    else
        answer=$("$sim" decide "$work/position.json" | sed -n 's/^choice: //p')
        moves=$((moves + 1))
    fi
    if [ "$answer" != "$logged" ]; then
        failed=$((failed + 1))
        echo "$event: logged \"$logged\", decide says \"$answer\" on $position"
    fi
done <"$work/choices.tsv"

echo "$moves moves and $discards discards asked again, $failed differ"
[ "$moves" -gt 0 ] && [ "$discards" -gt 0 ] && [ "$failed" -eq 0 ]
