#!/bin/sh
# cmake/wine-run.sh PREFIX PROGRAM [ARGUMENT...]: the Windows build's emulator
# (CMAKE_CROSSCOMPILING_EMULATOR). Runs a console program under Wine in the Wine prefix PREFIX,
# which it makes on first use (one maker at a time: ctest starts many at once). No display is
# needed: a console program's standard streams are the caller's own, and the prefix is made
# without the .NET and HTML engines Wine would offer to install. Wine's own messages are
# silenced; the program's exit status is Wine's.
set -e
export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
shift
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot --init >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
