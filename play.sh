#!/usr/bin/env bash
# Installs what is missing, builds the game and its resources, and plays.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
install_missing "${game_packages[@]}"
configure_and_build build
exec ./build/kirari "$@"
