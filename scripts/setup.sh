#!/usr/bin/env bash
# Installs what the game needs to build and run, configures and builds.
# Used by ./play and ./test; safe to run again (only missing packages are installed).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${CATGAME_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/install-packages.sh"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATGAME_WERROR=ON
fi
JOBS="${CATGAME_JOBS:-$(nproc)}"
cmake --build "$BUILD_DIR" -j "$JOBS" "$@"
