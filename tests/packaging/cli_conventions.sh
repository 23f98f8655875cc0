#!/usr/bin/env bash
# cli_conventions.sh PROGRAM...: each answers --help with its usage on
# standard output and status 0, --version with "NAME VERSION" and status 0,
# and an unknown option with its usage on standard error, nothing on
# standard output and status 2.
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$1" >&2
    failed=1
}
for program in "$@"; do
    name=$(basename "$program")
    "$program" --help > "$work/out" 2> "$work/err"
    status=$?
    [ $status -eq 0 ] || fail "$name --help: status $status"
    grep -q "usage" "$work/out" || fail "$name --help: no usage on standard output"
    [ -s "$work/err" ] && fail "$name --help: said something on standard error"
    "$program" --version > "$work/out" 2> "$work/err"
    status=$?
    [ $status -eq 0 ] || fail "$name --version: status $status"
    grep -Eq "^$name [0-9]+\.[0-9]+\.[0-9]+$" "$work/out" || fail "$name --version: $(cat "$work/out")"
    "$program" --no-such-option > "$work/out" 2> "$work/err"
    status=$?
    [ $status -eq 2 ] || fail "$name --no-such-option: status $status"
    [ -s "$work/out" ] && fail "$name --no-such-option: wrote to standard output"
    grep -q "usage" "$work/err" || fail "$name --no-such-option: no usage on standard error"
done
exit $failed
