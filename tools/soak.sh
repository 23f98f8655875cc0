#!/usr/bin/env bash
# tools/soak.sh [GAMES]
# Plays GAMES games (100000 by default) of headless series under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/kirari-sim,
# configured as test.sh does), in runs of a few hundred games, each on a
# seed of its own and seat 0 played by characters 1, 2 and 3 in turn, as
# many runs at once as there are cores. Prints the games, frames, failures
# and the largest resident set any run reached; a failing run's output, its
# command and its replayed JSON log are kept in build-asan/soak-failures/.
# Exits non-zero on any failure. SOAK_SEED sets the first seed (else one is
# drawn and printed), SOAK_RUN_GAMES the games per run (200).
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-100000}
if ! [[ $games =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: tools/soak.sh [GAMES]" >&2
    exit 2
fi
perRun=${SOAK_RUN_GAMES:-200}
jobs=$(nproc)

flags=(-DKIRARI_WERROR=ON -DKIRARI_SANITIZE=ON -DKIRARI_BUILD_GAME=OFF -DCMAKE_BUILD_TYPE=Debug)
if [ ! -f build-asan/CMakeCache.txt ]; then
    cmake -S . -B build-asan "${flags[@]}" >/dev/null
fi
# Also when it is there: a soak of a stale binary would prove nothing.
cmake --build build-asan -j "$jobs" --target kirari-sim >/dev/null
sim=build-asan/kirari-sim

# Each game ends with an fsync of the progress record; in memory it costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kirari-soak-XXXXXX")
cleanup() {
    local pid
    for pid in $(jobs -pr); do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# At least one run per core and per character, the games shared evenly.
runs=$(((games + perRun - 1) / perRun))
((runs < 3 * jobs)) && runs=$((3 * jobs))
((runs > games)) && runs=$games
firstSeed=${SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}
failures=build-asan/soak-failures/$(date +%Y%m%d-%H%M%S)
echo "soak: $games games in $runs runs from seed $firstSeed, $jobs at a time"

# run_one INDEX SEED CHARACTER GAMES: leaves INDEX.ok ("games frames KiB") or
# a folder in $failures.
run_one() {
    local index=$1 seed=$2 character=$3 count=$4
    local out=$work/$index
    local command=("$sim" series --seed "$seed" --games "$count" --seat0 "$character")
    local status=0
    "${command[@]}" >"$out.out" 2>"$out.err" || status=$?
    local played frames peak
    played=$(sed -n 's/^games: \([0-9]*\),.*/\1/p' "$out.out")
    read -r frames peak < <(sed -n 's/^frames: \([0-9]*\), peak memory: \([0-9]*\) KiB$/\1 \2/p' "$out.out") || true
    if [ "$status" -eq 0 ] && [ "$played" = "$count" ] && [ -n "$peak" ]; then
        echo "$played $frames $peak" >"$out.ok"
    else
        local kept=$failures/seed-$seed-seat0-$character
        mkdir -p "$kept"
        printf '%q ' "${command[@]}" >"$kept/command"
        echo "(exit status $status)" >>"$kept/command"
        mv "$out.out" "$kept/stdout"
        mv "$out.err" "$kept/stderr"
        # The same seed plays the same games: the replay's log shows the way there.
        "${command[@]}" --log "$kept/log.jsonl" >/dev/null 2>&1 || true
    fi
    rm -f "$out.out" "$out.err"
}

start=$(date +%s.%N)
for ((index = 0; index < runs; index++)); do
    while (($(jobs -pr | wc -l) >= jobs)); do wait -n || true; done
    count=$((games / runs + (index < games % runs ? 1 : 0)))
    run_one "$index" $(((firstSeed + index) % 4294967296)) $((1 + index % 3)) "$count" &
done
wait
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')

totalGames=0 totalFrames=0 peak=0 passed=0
for ok in "$work"/*.ok; do
    [ -e "$ok" ] || continue
    read -r played frames kib <"$ok"
    totalGames=$((totalGames + played))
    totalFrames=$((totalFrames + frames))
    ((kib > peak)) && peak=$kib
    passed=$((passed + 1))
done
failed=$((runs - passed))
rate=$(awk -v g="$totalGames" -v s="$seconds" 'BEGIN { printf "%.1f", (s > 0 ? g / s : 0) }')
echo "soak: games $totalGames, frames $totalFrames, failures $failed," \
    "peak memory $((peak / 1024)) MiB ($peak KiB, one run), $(printf '%.1f' "$seconds") s, $rate games/s"
if ((failed > 0)); then
    echo "soak: $failed of $runs runs failed; their output and logs are in $failures" >&2
    for kept in "$failures"/*/; do
        echo "  $(cat "$kept/command")" >&2
        grep -m 1 -E 'kirari-sim:|ERROR:|runtime error' "$kept/stderr" >&2 || tail -n 1 "$kept/stderr" >&2
    done
    exit 1
fi
