#!/usr/bin/env bash
# CPU time over wall time of `catgame --headless --seconds S` on the launch screen, without a
# fixed step (the game's clock is the wall clock, so the loop paces itself to 60 frames a second).
# Usage: bench/cpu_share.sh [path/to/catgame] [seconds]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${1:-${CATGAME_BUILD_DIR:-$ROOT/build}/src/app/catgame}"
SECONDS_OF_PLAY="${2:-5}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
/usr/bin/time -f "%e %U %S" -o "$TMP/time" "$GAME" --headless --seconds "$SECONDS_OF_PLAY" --data-dir "$TMP/data" \
  > /dev/null 2>&1
read -r wall user sys < "$TMP/time"
awk -v w="$wall" -v u="$user" -v s="$sys" \
  'BEGIN { printf "wall %.2f s, cpu %.2f s: %.1f %% of a core\n", w, u + s, 100 * (u + s) / w }'
