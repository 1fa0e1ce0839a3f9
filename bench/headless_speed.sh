#!/usr/bin/env bash
# How much faster than real time a fixed-step headless run of the launch scene goes, and that
# its last frame is still saved: `catgame --headless --seconds S --fixed-step 0.016 --screenshot`.
# Usage: bench/headless_speed.sh [path/to/catgame] [seconds of game time]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${1:-${CATGAME_BUILD_DIR:-$ROOT/build}/src/app/catgame}"
GAME_SECONDS="${2:-600}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
/usr/bin/time -f "%e %U %S" -o "$TMP/time" "$GAME" --headless --seconds "$GAME_SECONDS" --fixed-step 0.016 \
  --data-dir "$TMP/data" --screenshot "$TMP/last.png" > /dev/null 2>&1
read -r wall user sys < "$TMP/time"
saved="no last frame saved"
if [ -s "$TMP/last.png" ]; then saved="last frame saved ($(stat -c %s "$TMP/last.png") bytes)"; fi
awk -v w="$wall" -v g="$GAME_SECONDS" -v s="$saved" \
  'BEGIN { printf "%d s of game time in %.2f s: %.0fx real time, %s\n", g, w, g / w, s }'
