#!/usr/bin/env bash
# Starts korvale.exe once under Wine: its window titled "Korvale" opens, and the log file of the day
# appears in the local application-data folder of the Wine prefix. Then the window is closed.
# Usage: start_test.sh WINE_WRAPPER WINE_PREFIX PROGRAM   (inside xvfb-run)
set -euo pipefail
wrapper="$1"
prefix="$2"
program="$3"
output="$prefix.output.txt"

wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"
# The prefix is this test's own: a Wine server left from an earlier run would hold the display
# of an X server that is gone.
stop_wine() { WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true; }
stop_wine
rm -rf "$prefix"/drive_c/users/*/AppData/Local/kvl
trap stop_wine EXIT
fail() {
    echo "FAIL: $*" >&2
    [ ! -f "$output" ] || sed 's/^/korvale: /' "$output" >&2
    exit 1
}

first_day="$(date +%Y%m%d)"
KVL_WINE_DISPLAY="$DISPLAY" "$wrapper" "$prefix" "$program" >"$output" 2>&1 &
pid=$!

# A first start also makes the prefix, which takes a while.
window=""
for _ in $(seq 1 600); do
    window="$(xdotool search --onlyvisible --name '^Korvale$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "korvale.exe ended before its window opened"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Korvale"

log=""
for _ in $(seq 1 100); do
    for day in "$first_day" "$(date +%Y%m%d)"; do
        for candidate in "$prefix"/drive_c/users/*/AppData/Local/kvl/"KVL_$day.log"; do
            [ -f "$candidate" ] && log="$candidate"
        done
    done
    [ -n "$log" ] && break
    sleep 0.1
done
[ -n "$log" ] || fail "no KVL_<date>.log in the local application-data folder: $(
    find "$prefix"/drive_c/users -path '*AppData/Local*' -name '*.log' 2>/dev/null)"

# Alt+F4 asks the window to close as a user would; should Wine not pass it on, the server's end
# stops the program instead.
xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "korvale.exe did not close on Alt+F4; ending it" >&2
    stop_wine
    wait "$pid" || true
else
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after Alt+F4"
fi
echo "window $window opened; log file $log"
