#!/bin/sh
# Makes the Wine prefix that the Windows tests run in, from nothing: PREFIX is removed first.
#   make_prefix.sh PREFIX
# The windows are left to Wine rather than a window manager (closing one then takes no 2 s
# wait), and the sound driver is none: a test that wants sound asks for it itself. The user's
# folders are plain folders in the prefix, never links into the home folder.
set -eu
prefix=$1
rm -rf "$prefix"
mkdir -p "$prefix"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$home" WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wineboot -i >"$home/wineboot.log" 2>&1 || { cat "$home/wineboot.log" >&2; exit 1; }
wine64=/usr/lib/wine/wine64
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
wineserver -w
for link in "$prefix"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done
