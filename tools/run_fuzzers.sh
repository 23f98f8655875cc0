#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a while (FUZZ_SECONDS, 30 by default; ./test.sh gives each 10) from the
# seeds in fuzz/corpus/, every one of which is run first, however short the
# time. Does nothing when clang is not installed. With --build-only it
# builds and stops there (./test.sh builds beside the tests, runs later).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
read_build_only tools/run_fuzzers.sh "$@"
if ! command -v clang++ > /dev/null; then
    echo "run_fuzzers: clang++ not found, fuzzers skipped"
    exit 0
fi
seconds=${FUZZ_SECONDS:-30}
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
# -O1 and line tables only (enough for the reports): a quarter less time to
# compile than -O2 with full debugging information.
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKIRARI_FUZZ=ON -DKIRARI_BUILD_GAME=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS="$sanitizers" > /dev/null
fi
targets=(archive_reader_fuzz saved_file_fuzz position_fuzz replay_fuzz table_fuzz history_fuzz review_store_fuzz
    arena_shard_fuzz)
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"
$build_only && exit 0
# A broken table leaves its session as a replay file here.
export KIRARI_FUZZ_REPLAYS=build-fuzz

# run_one TARGET: fuzzes it for the given time; a fault leaves TARGET.failed.
run_one() {
    local target=$1
    local corpus=build-fuzz/corpus/$target log=build-fuzz/$target.log
    mkdir -p "$corpus"
    rm -f "build-fuzz/$target.failed"
    # New inputs go to the working corpus; the seeds in the repository stay as they are.
    if ! build-fuzz/fuzz/$target "$corpus" "fuzz/corpus/$target" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ > "$log" 2>&1; then
        touch "build-fuzz/$target.failed"
    fi
}

# A fuzzer keeps one core busy: as many run at once as there are cores.
jobs=$(nproc)
for target in "${targets[@]}"; do
    while (($(jobs -pr | wc -l) >= jobs)); do wait -n || true; done
    echo "run_fuzzers: $target for ${seconds}s"
    run_one "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
    if [ -e "build-fuzz/$target.failed" ]; then
        tail -n 40 "build-fuzz/$target.log" >&2
        echo "run_fuzzers: $target found a fault (input saved in build-fuzz/)" >&2
        failed=1
    else
        echo "run_fuzzers: $target"
        grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "build-fuzz/$target.log"
    fi
done
exit "$failed"
