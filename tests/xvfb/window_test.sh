#!/usr/bin/env bash
# Runs the window test application under an X server: the window opens 1050 by 800 and titled
# "Korvale", a screenshot shows its widgets, and a synthetic click on its button reaches its
# update, which closes the window. Then the back-end variable's outcomes.
# Usage: window_test.sh APP OUTPUT_FOLDER   (inside xvfb-run)
set -euo pipefail
app="$1"
out="$2"
mkdir -p "$out"
pressed="$out/pressed.txt"
rm -f "$pressed" "$out/window.png"
fail() { echo "FAIL: $*" >&2; exit 1; }

KVL_TEST_PRESSED_FILE="$pressed" "$app" >"$out/app.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 200); do
    window="$(xdotool search --name '^Korvale$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { kill "$pid" 2>/dev/null; fail "no window titled Korvale"; }

geometry="$(xwininfo -id "$window")"
grep -q "Width: 1050" <<<"$geometry" || fail "window width: $geometry"
grep -q "Height: 800" <<<"$geometry" || fail "window height: $geometry"

sleep 1 # the first frames
import -window "$window" "$out/window.png"
# The window must show more than its white background.
colours="$(convert "$out/window.png" -format '%k' info:)"
[ "$colours" -gt 2 ] || fail "the screenshot shows $colours colours"

xdotool mousemove --window "$window" 170 70 click 1
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the window stayed open after the click"
fi
status=0
wait "$pid" || status=$?
[ -f "$pressed" ] || fail "the click did not reach the update"
[ "$status" -eq 0 ] || fail "exit status $status after a close; log: $(cat "$out/app.log")"

# "gl" in any case chooses OpenGL, which draws here.
KVL_BACKEND=Gl KVL_TEST_PRESSED_FILE="$pressed" timeout 20 "$app" >"$out/gl.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 200); do
    window="$(xdotool search --name '^Korvale$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "no window with KVL_BACKEND=Gl"
sleep 0.5
xdotool mousemove --window "$window" 170 70 click 1
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status with KVL_BACKEND=Gl: $(cat "$out/gl.log")"

# A back end that SDL cannot draw with here is a start-up error, reported with status 1.
status=0
KVL_BACKEND=vulkan timeout 20 "$app" >"$out/vulkan.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit status $status with KVL_BACKEND=vulkan"
grep -q "no graphics adapter" "$out/vulkan.log" || fail "no report: $(cat "$out/vulkan.log")"

# An unknown value stops before any window, showing the value lower-cased with its blank.
status=0
KVL_BACKEND="GL " timeout 20 "$app" >"$out/unknown.log" 2>&1 || status=$?
[ "$status" -eq 101 ] || fail "exit status $status with KVL_BACKEND='GL '"
grep -qx "Unknown backend: gl " "$out/unknown.log" || fail "message: $(cat "$out/unknown.log")"
echo "window test passed"
