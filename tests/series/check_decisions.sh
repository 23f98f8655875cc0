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

# Every position into a file of its own, and one call of decide for each
# kind of question (a move, or N cards to throw away), answered in turn:
# a process a question would take minutes under the sanitizers.
declare -A files logged_for
questions=()
index=0
while IFS=$'\t' read -r event logged count position; do
    file=$work/position-$index.json
    printf '%s\n' "$position" >"$file"
    question=move
    [ "$event" = discard ] && question="discard $count"
    [ -n "${files[$question]+set}" ] || questions+=("$question")
    files[$question]+="$file"$'\n'
    logged_for[$file]=$logged
    index=$((index + 1))
done <"$work/choices.tsv"

failed=0 moves=0 discards=0
for question in "${questions[@]}"; do
    mapfile -t asked < <(printf '%s' "${files[$question]}")
    options=()
    [ "$question" != move ] && options=(--choose "${question#discard }")
    mapfile -t answers < <("$sim" decide "${asked[@]}" "${options[@]}" | sed -n 's/^choice: //p')
    if [ "${#answers[@]}" -ne "${#asked[@]}" ]; then
        echo "$question: ${#asked[@]} positions asked, ${#answers[@]} answers"
        failed=$((failed + 1))
        continue
    fi
    for i in "${!asked[@]}"; do
        if [ "$question" = move ]; then moves=$((moves + 1)); else discards=$((discards + 1)); fi
        if [ "${answers[$i]}" != "${logged_for[${asked[$i]}]}" ]; then
            failed=$((failed + 1))
            echo "$question: logged \"${logged_for[${asked[$i]}]}\", decide says \"${answers[$i]}\" on $(cat "${asked[$i]}")"
        fi
    done
done

echo "$moves moves and $discards discards asked again, $failed differ"
[ "$moves" -gt 0 ] && [ "$discards" -gt 0 ] && [ "$failed" -eq 0 ]
