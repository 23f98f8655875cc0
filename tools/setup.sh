#!/usr/bin/env bash
# Shared by play.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds into a build folder (incrementally).
set -euo pipefail

# What building and playing the game need.
game_packages=(
    cmake g++ make pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libasound2-dev
    fonts-ipafont-gothic
    libvorbis-dev zlib1g-dev nlohmann-json3-dev
)
# What only the tests, benchmarks and fuzzers need.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev jq
    xvfb xauth libxtst-dev libxdamage-dev x11-utils
    desktop-file-utils appstream lintian dpkg-dev groff-base
    clang libclang-rt-dev
)

# install_missing PACKAGE...
install_missing() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" "$@"
    else
        cmake "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$(nproc)"
}

# read_build_only SCRIPT [ARG]: sets build_only to true for --build-only,
# false for nothing; anything else is a usage error (status 2).
read_build_only() {
    build_only=false
    case "${2:-}" in
        --build-only) build_only=true ;;
        "") ;;
        *)
            echo "usage: $1 [--build-only]" >&2
            exit 2
            ;;
    esac
}
