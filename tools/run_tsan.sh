#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer into build-tsan/ and runs those
# that read on several threads at once (suites with "Threads" in their name).
set -euo pipefail
cd "$(dirname "$0")/.."
flags=(-DKIRARI_BUILD_GAME=OFF -DKIRARI_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread)
if [ ! -f build-tsan/CMakeCache.txt ]; then
    cmake -S . -B build-tsan "${flags[@]}"
else
    cmake build-tsan "${flags[@]}" > /dev/null
fi
cmake --build build-tsan -j "$(nproc)" --target kirari_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/kirari_tests --gtest_filter='*Threads*'
