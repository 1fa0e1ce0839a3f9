#!/usr/bin/env bash
# The game in a real window on Xvfb, driven as a player would drive it with xdotool: the window
# is resized to 960x540, the volume slider's track is clicked at 30 %, Escape is pressed, the
# window is minimised (unmapped, as a window manager does) and restored; then the game's log
# must show each of these as the game saw it, and its last frame (a screenshot of the window)
# must be 960x540 with the slider drawn at its new value.
# With "software" the window draws through the game's own rasteriser instead of the accelerated
# renderer. Exits 77 (skipped) where Xvfb, xdotool or python3 is missing.
# Usage: xvfb_window_test.sh path/to/catgame work-folder [software]
set -uo pipefail
GAME="$1"
WORK="$2"
if [ "${3:-}" = software ]; then export SDL_RENDER_DRIVER=software; fi
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs xvfb and xdotool); the window test needs it"
    exit 77
  fi
done
rm -rf "$WORK"
mkdir -p "$WORK"
fail() {
  echo "FAILED: $*"
  echo "---- game log ----"
  cat "$WORK/out.txt" 2> /dev/null
  exit 1
}

# A display number of our own: the first free one from a random start.
n=$((100 + RANDOM % 300))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB=$!
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2> /dev/null
  kill "$XVFB" 2> /dev/null
  wait 2> /dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || fail "Xvfb didn't start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$n"

SDL_AUDIODRIVER=dummy "$GAME" --scene EngineDemo --seconds 6 --log-level debug --data-dir "$WORK/data" \
  --screenshot "$WORK/last.png" > "$WORK/out.txt" 2>&1 &
GAME_PID=$!

wid=$(xdotool search --sync --onlyvisible --name '^catgame$' 2> /dev/null | head -1)
[ -n "$wid" ] || fail "no game window appeared"
# Waits until the game's log has a line with the text.
await() {
  for _ in $(seq 100); do
    grep -qF "$1" "$WORK/out.txt" && return 0
    sleep 0.1
  done
  fail "the game never logged: $1"
}
await "Scene 'EngineDemo' loaded"

xdotool windowsize "$wid" 960 540
await "Window resized to 960x540"
sleep 0.5
# The slider's track spans x 365..625 at y 153..173 from the bottom of a 960x540 screen.
xdotool mousemove --window "$wid" 443 376 click 1
await "Pointer 0 down at (443, 163)"
xdotool key --window "$wid" Escape
await "Back key (Escape) pressed"
xdotool windowunmap "$wid"
await "Window minimised: the game pauses"
sleep 0.3
xdotool windowmap "$wid"
await "Window restored: the game resumes"

wait "$GAME_PID"
rc=$?
GAME_PID=""
[ "$rc" -eq 0 ] || fail "the game ended with code $rc"
grep -qF "Screenshot saved to $WORK/last.png (960x540)" "$WORK/out.txt" || fail "no 960x540 screenshot was saved"
grep -q "Video: x11 driver" "$WORK/out.txt" || fail "the game didn't open an X11 window"
# A still screen is not drawn again: a few hundred frames ran, a handful were drawn (the first,
# the resize, the click, the restore, the window's exposures).
line=$(grep -m1 "Quitting after" "$WORK/out.txt")
ran=$(echo "$line" | sed -E 's/.*after ([0-9]+) frames.*/\1/')
drawn=$(echo "$line" | sed -E 's/.*; ([0-9]+) frames drawn.*/\1/')
[ "$ran" -ge 100 ] && [ "$drawn" -le 40 ] || fail "a still window was drawn $drawn times in $ran frames"
# An accelerated renderer draws a frame in a handful of calls.
if [ "${3:-}" != software ]; then
  calls=$(grep -m1 "First frame:" "$WORK/out.txt" | sed -E 's/.* in ([0-9]+) calls.*/\1/')
  [ -n "$calls" ] && [ "$calls" -le 12 ] || fail "the first frame took ${calls:-an unknown number of} calls"
fi

# The picture: the slider filled orange up to about 30 %, bare beige track at 60 %.
python3 - "$WORK/last.png" << 'PY' || fail "the last frame doesn't show the slider at its new value"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, chunks = 8, {}
width = height = 0
idat = b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and ctype in (2, 6), "unexpected PNG format"
        bpp = 4 if ctype == 6 else 3
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * bpp
rows, prev = [], bytearray(stride)
for y in range(height):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def px(x, y):
    r = rows[y]
    return tuple(r[x * bpp:x * bpp + 3])
assert (width, height) == (960, 540), (width, height)
y = 540 - 1 - 163
orange, track = px(404, y), px(521, y)
is_orange = orange[0] > 220 and 120 < orange[1] < 215 and orange[2] < 110
is_track = track[0] > 210 and track[1] > 180 and 140 < track[2] < 200
print("slider at 15 %:", orange, "at 60 %:", track)
sys.exit(0 if is_orange and is_track else 1)
PY
echo "PASSED: the window took the resize, click, Escape, minimise and restore, and drew the slider where it was set"
