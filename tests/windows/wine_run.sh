#!/bin/sh
# Runs a Windows program under Wine in the tests' prefix (VORTELAN_WINEPREFIX), with no
# display and Wine's own messages off, passing its exit status through: CTest's emulator for
# the cross-built tests.
if [ -z "${VORTELAN_WINEPREFIX:-}" ] || [ ! -f "$VORTELAN_WINEPREFIX/system.reg" ]; then
  echo "wine_run.sh: VORTELAN_WINEPREFIX names no Wine prefix (the wine_prefix test makes it)" >&2
  exit 1
fi
WINEPREFIX=$VORTELAN_WINEPREFIX
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
unset DISPLAY
exec /usr/lib/wine/wine64 "$@"
