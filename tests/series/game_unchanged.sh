#!/usr/bin/env bash
# The game as it plays, pinned: a seeded 1,000-game series logs exactly the
# bytes it logged when these figures were taken, and a recorded session
# replays to the same state hash. A change that moves a single draw of the
# generator or a single frame shows here; one meant to do so gives new figures.
# usage: game_unchanged.sh KIRARI_SIM LOG_SHA256 REPLAY_FILE REPLAY_HASH
set -euo pipefail
sim=$1 expected_log=$2 replay=$3 expected_hash=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$sim" series --seed 1 --games 1000 --log "$scratch/series.log" > /dev/null
log=$(sha256sum "$scratch/series.log" | cut -d' ' -f1)
status=0
if [[ $log != "$expected_log" ]]; then
    echo "the seeded series logs other games: sha256 $log, not $expected_log"
    status=1
fi
hash=$("$sim" replay "$replay" | sed -n 's/^state hash //p')
if [[ $hash != "$expected_hash" ]]; then
    echo "the recorded session replays to state hash ${hash:-none}, not $expected_hash"
    status=1
fi
exit $status
