#!/usr/bin/env bash
# survives_kills.sh SIM progress|config [KILLS]
# Kills a writer of a saved file with SIGKILL at a random moment, KILLS
# times (200 by default), starting it again each time on the same folder:
#   progress: kirari-sim series --progress, which writes sd0.am after
#     every game;
#   config: kirari-sim write-config, which writes cfg.am over and over.
# After every kill the file must be absent or read back whole; the record's
# count of games must never go back, and the configuration must be one of
# the two the writer puts down. A last run that is not killed must go on
# from where the record stands.
set -euo pipefail
sim=$1 what=$2 kills=${3:-200}
case $what in progress | config) ;; *) echo "survives_kills: progress or config, not \"$what\"" >&2; exit 2 ;; esac

# cfg.am is written in a tight loop, so kills land halfway through writes
# anyway and a folder in memory keeps them coming. The record is written
# once a game: in memory that write is over too soon for a kill to land in
# it, while on a disk its fsync keeps it open long enough (about 4 kills in
# 10 do), and the games hardly slow down.
parent=${TMPDIR:-/tmp}
if [ "$what" = config ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then parent=/dev/shm; fi
work=$(mktemp -d "$parent/kirari-kills-XXXXXX")
folder=$work/sd
writer=
cleanup() {
    if [ -n "$writer" ]; then kill -KILL "$writer" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The delays come from a seed that is printed, so a failure can be replayed.
seed=${KILL_SEED:-$$}
RANDOM=$seed

start_writer() {
    if [ "$what" = progress ]; then
        "$sim" series --seed "$RANDOM" --games 100000000 --progress "$folder" >/dev/null 2>"$work/writer.err" &
    else
        "$sim" write-config "$folder" --times 1000000000 >/dev/null 2>"$work/writer.err" &
    fi
    writer=$!
}

# What the folder holds now: "absent", "gamesPlayed N" or "decideBit D cancelBit C".
read_back() {
    "$sim" "$what" "$folder" 2>"$work/reader.err"
}

file=$folder/sd0.am
[ "$what" = config ] && file=$folder/cfg.am
# A pipe that never has anything to read: waiting on it is a sleep without
# a process of its own.
exec {pause}<> <(:)
survived=0 damaged=0 wentBack=0 movedOn=0 midWrite=0 last=absent
# On a busy machine a life may end before its first write: the kills go on
# (up to ten times as many) until a quarter of them have let one through.
for ((kill = 1; kill <= kills || (movedOn < kills / 4 && kill <= 10 * kills); kill++)); do
    start_writer
    # Mostly short lives, some of a few hundred milliseconds.
    ms=$((2 + (RANDOM % 300) * (RANDOM % 300) / 300))
    read -r -t "$(printf '0.%03d' "$ms")" -u "$pause" || true
    if ! kill -0 "$writer" 2>/dev/null; then
        status=0
        wait "$writer" || status=$?
        echo "kill $kill: the writer had ended by itself (status $status):" >&2
        cat "$work/writer.err" >&2
        exit 1
    fi
    kill -KILL "$writer"
    wait "$writer" 2>/dev/null || true
    writer=
    # The temporary file beside it is left only by a kill between its
    # opening and the rename; it goes, so that each such kill is counted.
    if [ -e "$file.new" ]; then
        midWrite=$((midWrite + 1))
        rm -f "$file.new"
    fi

    if ! now=$(read_back); then
        damaged=$((damaged + 1))
        echo "kill $kill (after ${ms} ms): $(cat "$work/reader.err")" >&2
        continue
    fi
    if [ "$what" = progress ]; then
        if [ "$last" != absent ]; then
            if [ "$now" = absent ] || [ "${now#gamesPlayed }" -lt "${last#gamesPlayed }" ]; then
                wentBack=$((wentBack + 1))
                echo "kill $kill: the record went back from \"$last\" to \"$now\"" >&2
            fi
        fi
    else
        case $now in
        absent) [ "$last" = absent ] || {
            wentBack=$((wentBack + 1))
            echo "kill $kill: the configuration vanished" >&2
        } ;;
        "decideBit 4 cancelBit 5" | "decideBit 9 cancelBit 2") ;;
        *)
            damaged=$((damaged + 1))
            echo "kill $kill: the configuration reads \"$now\"" >&2
            ;;
        esac
    fi
    [ "$now" != "$last" ] && movedOn=$((movedOn + 1))
    last=$now
    survived=$((survived + 1))
done

# A run left alone goes on from the record the kills left.
if [ "$what" = progress ]; then
    before=0
    [ "$last" = absent ] || before=${last#gamesPlayed }
    "$sim" series --seed 1 --games 3 --progress "$folder" >/dev/null
    after=$(read_back)
    if [ "$after" != "gamesPlayed $((before + 3))" ]; then
        echo "after 3 more games the record reads \"$after\", not gamesPlayed $((before + 3))" >&2
        wentBack=$((wentBack + 1))
    fi
else
    "$sim" write-config "$folder" --times 2 >/dev/null
    after=$(read_back)
    if [ "$after" != "decideBit 9 cancelBit 2" ]; then
        echo "after a whole run the configuration reads \"$after\"" >&2
        damaged=$((damaged + 1))
    fi
fi

echo "$what: $survived kills survived ($midWrite in the middle of a write), $damaged damaged files," \
    "$wentBack times gone back, changed after $movedOn kills, last $last (delay seed $seed)"
# Kills that never let a write through would prove nothing.
[ "$damaged" -eq 0 ] && [ "$wentBack" -eq 0 ] && [ "$movedOn" -ge $((kills / 4)) ]
