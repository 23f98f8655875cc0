#!/usr/bin/env bash
# kirari-data end to end: packing, reading back as the game does, listing,
# saved files; and the build's own archive against its plain tree.
# usage: kirari_data_test.sh KIRARI_DATA BUILD_DATA_DIR
set -euo pipefail
tool=$1
build_data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what" >&2
        exit 1
    fi
}

mkdir -p data/res/game data/res/title
printf 'four' > data/res/nerio.als
head -c 5000 /dev/urandom > data/res/game/bgm.ogg
for i in $(seq 300); do echo "line $i of the music list"; done > data/res/title/List.txt

for version in 0 1 2 3; do
    "$tool" pack data/res data/res.am --version "$version" --key secret
    for file in nerio.als game/bgm.ogg title/List.txt; do
        check "cat $file (version $version)" cmp -s <("$tool" cat "data/res/$file" --key secret) "data/res/$file"
    done
done
check "names inside match without regard to case" \
    cmp -s <("$tool" cat data/res/TITLE/list.TXT --key secret) data/res/title/List.txt
check "list" diff <("$tool" list data/res.am --key secret) - <<'LIST'
game/bgm.ogg 5000
title/List.txt 7992
nerio.als 4
LIST

mv data/res plain
check "cat reads from the archive alone" cmp -s <("$tool" cat data/res/game/bgm.ogg --key secret) plain/game/bgm.ogg
if "$tool" cat data/res/missing.txt --key secret > /dev/null 2>&1; then echo "FAILED: missing file" >&2; exit 1; fi
if "$tool" cat data/res/nerio.als --key other > /dev/null 2>&1; then echo "FAILED: wrong key" >&2; exit 1; fi

# The build's archive serves the same bytes as its plain tree.
if [ -f "$build_data/res.am" ]; then
    mkdir -p packed/data
    cp "$build_data/res.am" packed/data/
    (cd "$build_data/.." && find data/res -type f) | while read -r file; do
        check "build archive: $file" cmp -s <(cd packed && "$tool" cat "$file") "$build_data/../$file"
    done
fi

# Saved files.
"$tool" save-write sd0.am progress totalPoints.2=-40 gamesPlayed=7 finishPlace.0=2 finishPlace.1=0 \
    finishPlace.2=3 finishPlace.3=1 achievement.28=1
check "progress size" test "$(stat -c %s sd0.am)" = 232
"$tool" save-show sd0.am > shown
check "progress fields" grep -qx 'totalPoints.2 -40' shown
check "progress places" grep -qx 'finishPlace.1 0' shown
check "progress defaults" grep -qx 'winStreak 0' shown
check "progress achievement" grep -qx 'achievement.28 1' shown
check "progress field count" test "$(wc -l < shown)" = 39
"$tool" save-write cfg.am config cancelBit=11
check "config fields" diff <("$tool" save-show cfg.am) - <<'CONFIG'
decideBit 4
cancelBit 11
CONFIG
"$tool" save-write opt.am options speed=4 autoPass=1 musicVolume=0
check "options size" test "$(stat -c %s opt.am)" = 116
check "options fields" diff <("$tool" save-show opt.am) - <<'OPTIONS'
speed 4
automaticMessages 0
autoPass 1
musicVolume 0
effectVolume 10
fourColourSuits 0
showInstructions 1
showFrameRate 1
recapAtNormalSpeedOnly 0
strongOpponents 0
OPTIONS
# An opt.am of an older layout, as the game still reads it: the fields it
# lacks at their defaults.
"$tool" save-write old.am options --fields 6 speed=2 fourColourSuits=1
check "older options size" test "$(stat -c %s old.am)" = 100
check "older options fields" diff <("$tool" save-show old.am) - <<'OPTIONS'
speed 2
automaticMessages 0
autoPass 0
musicVolume 10
effectVolume 10
fourColourSuits 1
showInstructions 1
showFrameRate 1
recapAtNormalSpeedOnly 0
strongOpponents 0
OPTIONS
for fields in 8 9; do
    "$tool" save-write old.am options --fields "$fields" showFrameRate=0
    check "options of $fields fields" grep -qx 'showFrameRate 0' <("$tool" save-show old.am)
done
# A value the game would refuse is named, not printed.
for refused in "progress finishPlace.2=9:finishPlace\[2\] holds 9" \
    "progress finishPlace.0=0 finishPlace.1=0 finishPlace.2=0 finishPlace.3=0:finishPlace\[1\] holds 0" \
    "options speed=3:field speed holds 3" "options fourColourSuits=2:fourColourSuits holds 2"; do
    read -ra assignment <<< "${refused%%:*}"
    "$tool" save-write bad.am "${assignment[@]}"
    if "$tool" save-show bad.am > shown 2> said; then echo "FAILED: out of range: $refused" >&2; exit 1; fi
    check "out-of-range field named: $refused" grep -q "${refused#*:}" said
    check "nothing printed for an out-of-range file: $refused" test ! -s shown
done
printf '\x01' | dd of=cfg.am bs=1 seek=3 conv=notrunc status=none
if "$tool" save-show cfg.am > /dev/null 2>&1; then echo "FAILED: damaged saved file" >&2; exit 1; fi

# The history as rows: the columns added later (the opponents' strength and
# the hints) come last, after the seventeen counts of each seat.
zeros=$(printf '0,%.0s' $(seq 16))0
printf '%s\n' '{"game":1,"endedAt":1800000000,"startTitles":[-1,-1,-1,-1],"exchange":[],"places":[2,0,3,1],"gamePoints":[0,10,-10,0],"totalPoints":[0,10,-10,0],"rulesFired":[['"$zeros"'],['"$zeros"'],['"$zeros"'],['"$zeros"']],"frames":900,"options":{"automaticMessages":false,"autoPass":true,"strongOpponents":true},"hints":3,"seed":7,"drawsBefore":2}' > history.jsonl
"$tool" history history.jsonl --csv > rows.csv
check "csv columns" test "$(head -1 rows.csv | tr ',' '\n' | tail -n 7 | tr '\n' ' ')" = \
    "exchange rules0 rules1 rules2 rules3 strongOpponents hints "
check "csv row" grep -q '^1,2,0,3,1,0,10,-10,0,0,10,-10,0,-1,-1,-1,-1,1800000000,900,0,1,7,2,,.*,1,3$' rows.csv
set +e
"$tool" save-write x.am config nosuch=1 2> /dev/null
[ $? -eq 2 ] || { echo "FAILED: unknown field" >&2; exit 1; }
"$tool" save-write x.am options --fields 7 2> /dev/null
[ $? -eq 2 ] || { echo "FAILED: a layout opt.am never had" >&2; exit 1; }
"$tool" save-write x.am options --fields 6 strongOpponents=1 2> /dev/null
[ $? -eq 2 ] || { echo "FAILED: a field the older layout lacks" >&2; exit 1; }
"$tool" frobnicate 2> /dev/null
[ $? -eq 2 ] || { echo "FAILED: unknown command" >&2; exit 1; }
echo "kirari-data: all checks passed"
