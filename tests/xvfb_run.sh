#!/bin/bash
# Runs a command against an X server of its own: Xvfb picks a free display itself
# (-displayfd), so runs started side by side never share one, which xvfb-run -a cannot
# promise (two runs started together may both take :99, and the second then talks to the
# first one's server until it goes away). Only clients holding the run's cookie connect.
# The server does not reset when its last client leaves: a program started right after
# another one ended would otherwise meet the reset and fail to connect.
# Usage: xvfb_run.sh WxHxD COMMAND [ARG...]
# Exit status: the command's; 1 (with the server's log on standard error) when no server
# starts.
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export XAUTHORITY=$dir/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads every entry of its authority file whatever display it names; the clients
# look theirs up by display number, added once the server has said which one it took.
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
mkfifo "$dir/displayfd"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "$screen" 3>"$dir/displayfd" \
  >"$dir/xvfb.log" 2>&1 &
xpid=$!
display=
read -r -t 30 display <"$dir/displayfd"
if [ -z "$display" ]; then
  echo "xvfb_run.sh: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie"
export DISPLAY=":$display"
# In the background, so that a timeout's signal ends the command and the server at once.
"$@" &
cpid=$!
trap 'kill "$cpid" 2>/dev/null; exit 143' TERM INT
wait "$cpid"
