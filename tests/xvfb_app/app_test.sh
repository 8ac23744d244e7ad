#!/usr/bin/env bash
# The whole program under an X server: korvale, with the fake adb first on PATH, finds a phone at
# SDK level 30 whose only user is 0, shows its packages, and a click on a row's "Uninstall" button
# reaches the phone as "pm uninstall --user 0 <name>". Screenshots before and after the click are
# kept in the output folder.
# Usage: app_test.sh KORVALE LOCATE FAKE_ADB_FOLDER OUTPUT_FOLDER   (inside xvfb-run)
set -euo pipefail
korvale="$(realpath "$1")"
locate="$(realpath "$2")"
fake_adb="$(realpath "$3")"
out="$4"
mkdir -p "$out"
rm -f "$out/rows.png" "$out/uninstalled.png" "$out/korvale.log"

work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$out/korvale.log" ] && sed 's/^/korvale: /' "$out/korvale.log" >&2
    exit 1
}

# Recommended packages of the compiled-in catalogue, so the default filters show them; the rows
# are sorted by name, so the first is the one clicked.
package=com.android.dreams.basic
cat >"$work/scenario.txt" <<SCENARIO
device R58N30 device
prop R58N30 ro.product.brand Fake
prop R58N30 ro.product.model Phone 30
prop R58N30 ro.build.version.sdk 30
user R58N30 0
package R58N30 0 $package enabled
package R58N30 0 com.android.egg enabled
package R58N30 0 com.google.android.youtube enabled
SCENARIO
cp "$work/scenario.txt" "$work/locate.txt"
calls="$work/scenario.txt.log"

# Runs a program as a user would: its own working directory, settings and cache folders, the
# fake adb first on PATH and no device named in advance.
run_as_user() {
    local name="$1" scenario="$2"
    shift 2
    mkdir -p "$work/$name/config" "$work/$name/cache" "$work/$name/run"
    (cd "$work/$name/run" &&
        exec env -u ANDROID_SERIAL PATH="$fake_adb:$PATH" FAKE_ADB_SCENARIO="$scenario" \
            XDG_CONFIG_HOME="$work/$name/config" XDG_CACHE_HOME="$work/$name/cache" "$@")
}

run_as_user korvale "$work/scenario.txt" "$korvale" >"$out/korvale.log" 2>&1 &
pid=$!

# The window's id; SDL may replace the first X window when it sets up its renderer, so the id is
# looked up again whenever it is needed.
find_window() {
    local id=""
    for _ in $(seq 1 200); do
        id="$(xdotool search --name '^Korvale$' 2>/dev/null | tail -n 1 || true)"
        [ -n "$id" ] && break
        kill -0 "$pid" 2>/dev/null || fail "korvale ended before its window opened"
        sleep 0.05
    done
    [ -n "$id" ] || fail "no window titled Korvale"
    echo "$id"
}
find_window >/dev/null

# The packages are on screen once the three listings of user 0 have run.
tab=$'\t'
listing="^R58N30${tab}shell${tab}pm list packages? "
for _ in $(seq 1 200); do
    [ "$(grep -cE "$listing" "$calls" 2>/dev/null || true)" -ge 3 ] && break
    sleep 0.05
done
[ "$(grep -cE "$listing" "$calls" || true)" -ge 3 ] || fail "the packages were not listed: $(cat "$calls")"
sleep 1 # the frames after the rows arrived

import -window root "$out/rows.png"
colours="$(convert "$out/rows.png" -format '%k' info:)"
[ "$colours" -gt 16 ] || fail "the screenshot shows only $colours colours"

position="$(run_as_user locate "$work/locate.txt" "$locate" "$package" Uninstall)" ||
    fail "could not place the button: $position"
read -r x y <<<"$position"
xdotool mousemove --window "$(find_window)" "$x" "$y"
sleep 0.3
xdotool click 1

expected="R58N30${tab}shell${tab}pm uninstall --user 0 $package"
for _ in $(seq 1 200); do
    grep -qxF "$expected" "$calls" && break
    sleep 0.05
done
grep -qxF "$expected" "$calls" || fail "the phone did not receive the uninstall; calls: $(cat "$calls")"
grep -qx "package R58N30 0 $package uninstalled" "$work/scenario.txt" ||
    fail "the fake phone did not apply the uninstall"
# One click, one action, and nothing else was removed.
[ "$(grep -c 'pm uninstall' "$calls")" -eq 1 ] || fail "more than one uninstall: $(cat "$calls")"

sleep 1
import -window root "$out/uninstalled.png"
kill -0 "$pid" 2>/dev/null || fail "korvale ended after the click"
echo "end-to-end test passed; screenshots in $out"
