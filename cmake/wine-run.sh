#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh <prefix folder> <program> [arguments...]
# The prefix is made on first use; several runs may start at once, so making it is locked.
# Programs run without a display, unless the caller names one in KVL_WINE_DISPLAY.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
# No Mono or Gecko installers, no window for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -z "${KVL_WINE_DISPLAY:-}" ] || export DISPLAY="$KVL_WINE_DISPLAY"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"

mkdir -p "$WINEPREFIX"
ready="$WINEPREFIX/.made"
if [ ! -e "$ready" ]; then
    (
        flock 9
        if [ ! -e "$ready" ]; then
            # The lock must not pass to the wineserver that stays behind.
            "$wine" wineboot --init >/dev/null 2>&1 9>&-
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# A wineserver that the program started would inherit its standard streams and keep them open
# after the program ends, and whoever reads them would wait for the server to go. It is started
# here without them instead (it does nothing when one runs already).
server="${wine%/*}/wineserver64"
[ -x "$server" ] || server="$(command -v wineserver)"
"$server" -p 5 </dev/null >/dev/null 2>&1 || true
# The system processes that Wine starts beside a program (services and device drivers) take the
# program's standard streams too and may outlive it, so the program writes into files that are
# passed on when it ends; a reader of its streams then waits for the program alone.
streams="$(mktemp -d)"
trap 'rm -rf "$streams"' EXIT
status=0
"$wine" "$@" >"$streams/out" 2>"$streams/err" || status=$?
cat "$streams/out"
cat "$streams/err" >&2
exit "$status"
