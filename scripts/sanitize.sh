#!/usr/bin/env bash
# Builds the tests and the fuzz targets once more, with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (and LeakSanitizer with them), then runs every test and every fuzz
# target on its seeds. Any sanitizer report fails the run. Installs clang and its runtime when
# they are missing. Builds into $CATGAME_SANITIZE_DIR (default build-sanitize/); arguments go to
# ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${CATGAME_SANITIZE_DIR:-$ROOT/build-sanitize}"
JOBS="${CATGAME_JOBS:-$(nproc)}"

# The game's own packages, then clang with its sanitizer and libFuzzer runtime, and the
# symbolizer that turns a report's addresses into file and line.
"$ROOT/scripts/install-packages.sh"
"$ROOT/scripts/install-packages.sh" clang libclang-rt-14-dev llvm-14

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATGAME_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCATGAME_BUILD_FUZZ=ON -DCATGAME_BUILD_BENCH=OFF
fi

export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
if command -v llvm-symbolizer-14 > /dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-14)"; fi

cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
# The window tests drive the X server's and the GL driver's own libraries, whose allocations
# LeakSanitizer can't tell apart from ours; they run in ./test.
ctest --output-on-failure -j "$JOBS" -E '^window\.' "$@"
