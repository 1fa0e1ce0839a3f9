#!/usr/bin/env bash
# Cold start of the headless game: exec to the first frame and to the exit of
# `catgame --headless --frames 1`, medians of several runs in milliseconds.
# Usage: bench/cold_start.sh [path/to/catgame] [runs]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${1:-${CATGAME_BUILD_DIR:-$ROOT/build}/src/app/catgame}"
RUNS="${2:-9}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
first=()
exits=()
for ((i = 0; i < RUNS; i++)); do
  rm -rf "$TMP/data"
  start=$(date +%s%N)
  "$GAME" --headless --frames 1 --data-dir "$TMP/data" > "$TMP/out.txt" 2>&1
  end=$(date +%s%N)
  # The loop logs "Quitting after 1 frames" right after the first frame.
  stamp=$(grep -m1 "Quitting after" "$TMP/out.txt" | sed -E 's/^\[([^]]+)\].*/\1/')
  frame=$(date -d "$stamp" +%s%N)
  first+=($(((frame - start) / 1000000)))
  exits+=($(((end - start) / 1000000)))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
echo "first frame: $(median "${first[@]}") ms, exit: $(median "${exits[@]}") ms (medians of $RUNS runs of $GAME)"
