#!/usr/bin/env bash
# ./test.sh          installs what is missing, builds everything with warnings
#                    as errors and runs the whole suite: the tests; the tests
#                    again and a minute of the monkey on the game, built under
#                    AddressSanitizer and UndefinedBehaviorSanitizer; a short
#                    soak; ThreadSanitizer; the fuzzers. What CI runs.
# ./test.sh --quick  the same set-up, then the main build and its tests only:
#                    the edit-compile-test cycle.
# Exits non-zero on any failure; says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")"
quick=false
case "${1:-}" in
    --quick) quick=true ;;
    "") ;;
    *)
        echo "usage: ./test.sh [--quick]" >&2
        exit 2
        ;;
esac
source tools/setup.sh

started=$(date +%s)
stage_started=$started
# stage NAME: ends the stage before it, saying how long that took.
stage() {
    local now
    now=$(date +%s)
    echo "test.sh: $1 ($((now - stage_started)) s for the stage before, $((now - started)) s in all)"
    stage_started=$now
}

stage "installing what is missing"
install_missing "${game_packages[@]}" "${test_packages[@]}"

stage "building"
# Line tables (-g1) are all a backtrace or a sanitizer's report needs, and
# compile in a quarter less time than full debugging information.
configure_and_build build -DKIRARI_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
if $quick; then
    stage "the tests"
    # More at once than there are cores: the display tests mostly wait on a
    # game running in real time.
    (cd build && ctest --output-on-failure -j "$(($(nproc) + 2))")
    stage "done (quick)"
    echo "All quick tests passed."
    exit 0
fi

# The tests, and beside them the builds for the later stages (the
# sanitizers', ThreadSanitizer's, the fuzzers'): the display tests spend most
# of their time waiting on games that run in real time, and the compilers
# take the cores they leave. They build at a lower priority, so that the
# tests keep the cores they want; the tests wait on what the games show, not
# on the clock, so a busy machine only makes them slower. The sanitizer
# build borrows the main build's resource generator: the resources come out
# the same, and made under the sanitizers they take minutes.
stage "the tests, and beside them the sanitizer, ThreadSanitizer and fuzzer builds"
(cd build && ctest --output-on-failure -j "$(($(nproc) + 2))") > build/tests.log 2>&1 &
tests=$!
build_status=0
nice -n 10 bash -c 'source tools/setup.sh &&
    configure_and_build build-asan -DKIRARI_WERROR=ON -DKIRARI_SANITIZE=ON -DKIRARI_BUILD_GAME=ON \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKIRARI_RESGEN="$PWD/build/tools/resgen/resgen" &&
    tools/run_tsan.sh --build-only && tools/run_fuzzers.sh --build-only' > build/later-builds.log 2>&1 ||
    build_status=$?
stage "(the builds are done; the tests go on)"
tests_status=0
wait "$tests" || tests_status=$?
cat build/tests.log
if [ "$build_status" -ne 0 ]; then
    cat build/later-builds.log
    echo "test.sh: a build for the later stages failed" >&2
    exit "$build_status"
fi
[ "$tests_status" -eq 0 ] || exit "$tests_status"

# The tests under the sanitizers, and beside them a minute of random hands on
# the real window with the game built under the sanitizers too: the game
# spends most of its frames waiting, the tests want the cores.
stage "the tests and the monkey under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1
# The system's font and message-bus libraries keep a few allocations for
# the life of the process; nothing of ours is let off.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
KIRARI_BUILD=build-asan tools/monkey.sh 1 > build-asan/monkey.log 2>&1 &
monkey=$!
tests_status=0
(cd build-asan && ctest --output-on-failure -j "$(nproc)") || tests_status=$?
monkey_status=0
wait "$monkey" || monkey_status=$?
cat build-asan/monkey.log
[ "$tests_status" -eq 0 ] || exit "$tests_status"
[ "$monkey_status" -eq 0 ] || exit "$monkey_status"
stage "the soak"
tools/soak.sh 300
stage "ThreadSanitizer"
tools/run_tsan.sh
stage "the fuzzers"
# Ten seconds each, after every seed in fuzz/corpus/ has been run.
FUZZ_SECONDS=10 tools/run_fuzzers.sh
stage "done"
echo "All tests passed."
