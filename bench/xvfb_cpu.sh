#!/usr/bin/env bash
# CPU time over wall time of the static launch screen in a real window on Xvfb (Mesa's software
# OpenGL behind SDL's accelerated renderer, or the game's own rasteriser where there is none).
# Usage: bench/xvfb_cpu.sh [path/to/catgame] [seconds]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GAME="${1:-${CATGAME_BUILD_DIR:-$ROOT/build}/src/app/catgame}"
SECONDS_OF_PLAY="${2:-8}"
if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed (scripts/setup.sh installs it)"
  exit 0
fi
TMP="$(mktemp -d)"
DISPLAY_NUMBER=$((90 + RANDOM % 400))
Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x900x24 -nolisten tcp > "$TMP/xvfb.log" 2>&1 &
XVFB=$!
trap 'kill $XVFB 2> /dev/null; wait $XVFB 2> /dev/null; rm -rf "$TMP"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy /usr/bin/time -f "%e %U %S" -o "$TMP/time" \
  "$GAME" --seconds "$SECONDS_OF_PLAY" --data-dir "$TMP/data" > "$TMP/out.txt" 2>&1
read -r wall user sys < "$TMP/time"
renderer=$(grep -m1 "Video:" "$TMP/out.txt" | sed -E 's/.*Video: //')
awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$renderer" \
  'BEGIN { printf "%s: wall %.2f s, cpu %.2f s: %.0f %% of a core\n", r, w, u + s, 100 * (u + s) / w }'
