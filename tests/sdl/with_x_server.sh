#!/bin/sh
# Runs a test program that needs an X server and xdotool: under the X server in DISPLAY if one
# answers, or else under a virtual one of its own, with openbox as its window manager where it
# is installed (full screen on X is the window manager's to give) unless VORTELAN_X_BARE is
# set (Wine runs its windows itself, and a window manager would take its Alt+F4). Exits 77,
# which CTest counts as skipped, only when no X server can be had.
skip() {
  echo "SKIPPED: $1" >&2
  exit 77
}

command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (Debian: apt-get install xdotool)"
if [ -n "$DISPLAY" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec "$@"
fi
command -v Xvfb >/dev/null 2>&1 || skip "no X server: DISPLAY does not answer and Xvfb is not installed (Debian: apt-get install xvfb)"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# Xvfb picks a free display itself and writes its number to the file once it is ready. With
# -noreset it stays as it is when its last client leaves: a reset turns away whoever connects
# meanwhile, such as SDL opening its display a second time as it starts.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/log" &
server=$!
waited=0
while [ ! -s "$folder/display" ] && kill -0 "$server" 2>/dev/null && [ "$waited" -lt 100 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
if [ ! -s "$folder/display" ]; then
  kill "$server" 2>/dev/null
  cat "$folder/log" >&2
  skip "Xvfb could not be started"
fi
DISPLAY=":$(cat "$folder/display")"
export DISPLAY
unset WAYLAND_DISPLAY
manager=
if [ -z "${VORTELAN_X_BARE:-}" ] && command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >"$folder/openbox.log" 2>&1 &
  manager=$!
  sleep 0.5
else
  VORTELAN_TEST_NO_WINDOW_MANAGER=1
  export VORTELAN_TEST_NO_WINDOW_MANAGER
fi
"$@"
status=$?
[ -n "$manager" ] && kill "$manager" 2>/dev/null
kill "$server"
wait "$server" 2>/dev/null
exit $status
