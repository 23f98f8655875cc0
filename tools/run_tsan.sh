#!/usr/bin/env bash
# Builds the game and the tests that read on several threads at once
# (tests/*_threads_test.cpp) with ThreadSanitizer into build-tsan/, runs
# those tests, then plays a seeded game in a real window under a private
# X server for a while: the window, the sound device and its mixing thread,
# the streamed music and the archive all at work together. Any report fails.
# TSAN_GAME_SECONDS sets how long the game plays (30). With --build-only it
# builds and stops there (./test.sh builds beside the tests, runs later).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TSAN_GAME_SECONDS:-30}
source tools/setup.sh
read_build_only tools/run_tsan.sh "$@"

# Optimised, for the game must keep up with its frames; the line tables
# (-g1) are all the reports need. -O1 and -g1 compile in about 40% less
# time than -O2 with full debugging information.
flags=(-DKIRARI_BUILD_GAME=ON -DKIRARI_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
# The resources come out the same from the main build's generator, without
# building and running one under the sanitizer.
if [ -x build/tools/resgen/resgen ]; then
    flags+=(-DKIRARI_RESGEN="$PWD/build/tools/resgen/resgen")
fi
# The machine's cores are shared with the other builds: one at a time.
build() { flock /tmp/kirari-build.lock "$@"; }
if [ ! -f build-tsan/CMakeCache.txt ]; then
    build cmake -S . -B build-tsan "${flags[@]}"
else
    build cmake build-tsan "${flags[@]}" >/dev/null
fi
build cmake --build build-tsan -j "$(nproc)" --target kirari_threads_tests kirari
$build_only && exit 0

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
build-tsan/tests/kirari_threads_tests

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run_tsan.sh: xvfb-run is not installed" >&2
    exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/kirari-tsan-XXXXXX")
trap 'rm -f "$log"' EXIT
# A real sound device where there is one; otherwise SDL's disk driver, which
# mixes on its own thread as a device would, into nothing.
if ! compgen -G '/dev/snd/pcmC*p' >/dev/null && [ -z "${PULSE_SERVER:-}" ] &&
    [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=/dev/null
fi
# The game ends itself when the autoplayed game is over, or on the TERM that
# closes it after the given time, as closing its window would.
status=0
xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" \
    timeout --preserve-status -k 20 "$seconds" \
    build-tsan/kirari --seed 11 --autoplay 1 --window 2>"$log" || status=$?
if [ "$status" -ne 0 ] || grep -q 'WARNING: ThreadSanitizer' "$log"; then
    cat "$log" >&2
    echo "run_tsan.sh: the game under ThreadSanitizer failed (status $status)" >&2
    exit 1
fi
echo "run_tsan.sh: the game played ${seconds}s under ThreadSanitizer without a report"
