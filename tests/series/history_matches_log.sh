#!/usr/bin/env bash
# history_matches_log.sh SIM DATA SEED GAMES
# A logged series kept in a folder leaves the history the game keeps: one
# CSV row of `kirari-data history --csv` for each end event of the log, game
# by game, with the same count, places, points and totals, the titles the
# start event shows, the exchange event's cards and the rules the moves
# fired; and the summary counts seat 0's places as the log does.
set -euo pipefail
sim=$1 data=$2 seed=$3 games=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-history-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$sim" series --seed "$seed" --games "$games" --progress "$work/sd" --log "$work/log.jsonl" >/dev/null

# The log's moments that the history holds, without the positions.
jq -c 'select(.event == "start" or .event == "end" or .event == "exchange" or .event == "move")
       | del(.position)' "$work/log.jsonl" >"$work/events.jsonl"

# game, place0..3, points0..3, total0..3, startTitle0..3, then the exchange
# as FROM-TO:CARD words and seat by seat the seventeen rule counts.
jq -rs '
  (map(select(.event == "start")) | map({key: (.game | tostring), value: .finishPlace})
   | from_entries) as $titles
  | (map(select(.event == "exchange"))
     | map({key: (.game | tostring),
            value: ([.moves[] | "\(.from)-\(.to):\(.card)"] | join(" "))})
     | from_entries) as $exchanges
  | (reduce (.[] | select(.event == "move")) as $move ({};
       reduce ($move.messages[] | select(. < 17)) as $code (.;
         .[$move.game | tostring][$move.seat][$code] += 1))) as $rules
  | .[] | select(.event == "end") | (.game | tostring) as $game
  | [.gamesPlayed] + .finishPlace + .gamePoints + .totalPoints + $titles[$game]
    + [$exchanges[$game] // ""]
    + [range(4) as $seat | [range(17) as $code | $rules[$game][$seat][$code] // 0] | join(" ")]
  | map(tostring) | join(",")' "$work/events.jsonl" >"$work/expected.csv"

"$data" history --csv "$work/sd" >"$work/history.csv"
header=$(head -n 1 "$work/history.csv")
case $header in
game,place0,place1,place2,place3,points0,points1,points2,points3,*) ;;
*)
    echo "the CSV header begins otherwise: $header" >&2
    exit 1
    ;;
esac
# Columns 18 to 23 (the time, the frames, the settings, the seed) and those
# after the rules (the opponents' strength, the hints) the log does not hold.
tail -n +2 "$work/history.csv" | cut -d, -f1-17,24-28 >"$work/actual.csv"
if ! diff "$work/expected.csv" "$work/actual.csv" >"$work/diff"; then
    echo "the history differs from the log's games:" >&2
    head -n 20 "$work/diff" >&2
    exit 1
fi
rows=$(wc -l <"$work/actual.csv")
if [ "$rows" -ne "$games" ]; then
    echo "$rows rows for $games games" >&2
    exit 1
fi

# Seat 0's places 1 to 4: the counts, the mean and 1.96 × the sample's
# standard deviation / √N.
expected=$(jq -r 'select(.event == "end") | .finishPlace[0] + 1' "$work/events.jsonl" | awk '
  { n++; sum += $1; squares += $1 * $1; count[$1]++ }
  END {
    mean = sum / n; variance = (squares - n * mean * mean) / (n - 1)
    printf "games %d\nplace counts %d %d %d %d\nmean place %.3f \302\261 %.3f\n",
      n, count[1], count[2], count[3], count[4], mean, 1.96 * sqrt(variance) / sqrt(n)
  }')
summary=$("$data" history "$work/sd")
if ! diff <(echo "$expected") <(echo "$summary" | head -n 3) >"$work/diff"; then
    echo "the summary differs from the log's:" >&2
    cat "$work/diff" >&2
    exit 1
fi
# Named as a file, with a damaged line inside and a line a kill cut short at
# the end: the same games, the damaged line counted.
{
    head -n 1 "$work/sd/history.jsonl"
    echo '{"game": "not a game"}'
    tail -n +2 "$work/sd/history.jsonl"
    head -c 100 "$work/sd/history.jsonl"
} >"$work/spoilt.jsonl"
spoilt=$("$data" history "$work/spoilt.jsonl" 2>/dev/null)
if [ "$(head -n 3 <<<"$spoilt")" != "$(head -n 3 <<<"$summary")" ] ||
    ! grep -qx 'damaged lines 1' <<<"$spoilt"; then
    echo "with a damaged and a torn line the summary reads:" >&2
    echo "$spoilt" >&2
    exit 1
fi
# A saved folder where no game has ended holds no games.
mkdir "$work/fresh"
if [ "$("$data" history "$work/fresh" | head -n 1)" != "games 0" ]; then
    echo "a folder without a history is not read as no games" >&2
    exit 1
fi
echo "history: $rows games match the log (seed $seed)"
echo "$summary"
