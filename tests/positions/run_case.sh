#!/usr/bin/env bash
# run_case.sh SIM EXPECTED_BASE ARGS...
# EXPECTED_BASE.out: the exact output of a run that must succeed.
# EXPECTED_BASE.error: text the error message of a failing run must contain
# (status 2, nothing on standard output).
set -u
sim=$1 base=$2
shift 2
errfile=$(mktemp)
out=$("$sim" "$@" 2>"$errfile")
status=$?
err=$(cat "$errfile")
rm -f "$errfile"
if [ -f "$base.error" ]; then
    if [ "$status" -ne 2 ] || [ -n "$out" ] || ! grep -qF -- "$(cat "$base.error")" <<<"$err"; then
        echo "expected status 2 and an error containing: $(cat "$base.error")"
        echo "got status $status, output: $out, error: $err"
        exit 1
    fi
    exit 0
fi
if [ "$status" -ne 0 ]; then
    echo "status $status: $err"
    exit 1
fi
diff -u "$base.out" <(printf '%s\n' "$out")
