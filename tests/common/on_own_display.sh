#!/usr/bin/env bash
# Runs a test program on an X server of its own, started for it and stopped after it, so that the
# programs that put real windows on a display (their windows photographed, a window manager
# running, keys typed through the server) run side by side: on one shared display they had to take
# turns, and their waits for windows and servers, end to end, were the longest chain of a test run.
#
# Usage: on_own_display.sh PROGRAM [ARGUMENTS...]
# The server picks a display number nobody uses and reports it once it takes connections; only
# local clients reach it (no TCP).
set -euo pipefail

work=$(mktemp -d)
server=""
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM INT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
display=""
read -r display <"$work/display" || true
if [ -z "$display" ]; then
  echo "on_own_display.sh: the X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
# The display's own, without the authority file of a display started around the whole run.
export DISPLAY=":$display"
unset XAUTHORITY
"$@"
