#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs the whole test suite, then the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
install_missing "${game_packages[@]}" "${test_packages[@]}"

configure_and_build build -DKIRARI_WERROR=ON
(cd build && ctest --output-on-failure -j "$(nproc)")
# A minute of random hands on the real window.
tools/monkey.sh 1

configure_and_build build-asan -DKIRARI_WERROR=ON -DKIRARI_SANITIZE=ON -DKIRARI_BUILD_GAME=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)")
# A short soak: a few hundred whole games under the sanitizers.
tools/soak.sh 300
tools/run_tsan.sh

if [ -x tools/run_fuzzers.sh ]; then
    tools/run_fuzzers.sh
fi
echo "All tests passed."
