#!/bin/bash
# The keyboard stays with the map and the point display while the help window is open:
# dral in a real window under Xvfb, driven by xdotool with no clicks after the first
# focus. F1 opens the help window; P and the point dialog open the point display, whose
# help the window then shows; F12 there must write its screen image, ESC must lead back
# to the map, and F12 on the map must step to the next metric, all without a click.
# Run once without a window manager and once under openbox, which decide the focus
# differently: without one the program alone sets it, with one the manager grants it.
# Usage: help_focus.sh DRAL MKDEMO. Exits 77 (skipped) where no X server can run.
set -uo pipefail
DRAL=$1
MKDEMO=$2
xvfb_run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb_run.sh"

# CI runs with everything tools/setup.sh installs: there a missing piece fails.
missing() {
  [ -n "${CI:-}" ] && { echo "FAIL the keyboard with the help window: $1"; exit 1; }
  echo "skip the keyboard with the help window: $1"
  exit 77
}
for tool in Xvfb xauth xdotool xprop import compare; do
  command -v "$tool" >/dev/null || missing "$tool is not installed (tools/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dral_helpfocus.XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
cd "$work" || exit 1
"$MKDEMO" --out . >/dev/null || { echo "FAIL mkdemo"; exit 1; }
mkdir home
export HOME=$work/home
# The X libraries keep caches for the life of the process, which a leak check would
# report at exit: not this program's memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb

failures=0
passes=0
skips=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}

# One run in the window, under the manager $wm ("none" or "openbox"). Where it stopped
# goes to step.txt, the program's status to status.txt.
cat > xrun.sh <<'XEOF'
findwin() {  # name pattern; sets win to a shown window of the run
  for i in $(seq 1 300); do
    win=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  return 1
}
shown() { xdotool search --all --onlyvisible --pid "$pid" --name "" 2>/dev/null | grep -qx "$1"; }
gone() {
  for i in $(seq 1 300); do
    shown "$1" || return 0
    sleep 0.1
  done
  return 1
}
focus() {  # the one focus the test gives by hand: the map's, at the start
  for i in $(seq 1 100); do
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the keyboard is with the window; a manager must also call it active.
keyboard_at() {
  for i in $(seq 1 100); do
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; then
      [ "$wm" = none ] && return 0
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
# The window's picture once it has stopped changing, in $1.
settled() {
  import -window "$main" "$1.a.png" 2>/dev/null
  for i in $(seq 1 100); do
    sleep 0.2
    import -window "$main" "$1.b.png" 2>/dev/null
    if compare -metric AE "$1.a.png" "$1.b.png" null: 2>/dev/null; then
      mv "$1.b.png" "$1"
      return 0
    fi
    mv "$1.b.png" "$1.a.png"
  done
  return 1
}
fail() {
  echo "$1 (the keyboard at $(xdotool getwindowfocus 2>/dev/null), the map $main, the help $help)" > step.txt
  [ -n "${DRAL_SHOT_DIR:-}" ] && import -window root "$DRAL_SHOT_DIR/helpfocus-$wm-failed.png"
  kill $pid 2>/dev/null
  exit 1
}
main=
help=
if [ "$wm" = openbox ]; then
  openbox --sm-disable >openbox.log 2>&1 &
  for i in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "no openbox" > step.txt; exit 1; }
fi
# The pointer out of every window: without a manager the keys must not follow it.
xdotool mousemove 1279 1023
"$DRAL" DEMO > out.txt 2> err.txt &
pid=$!
findwin "Tarvix4 Results by Vosk Laboratories DEMO.qwk" || fail "no window"
main=$win
focus $main || fail "no focus on the window"
xdotool key F1
findwin "^Tarvix4 Help\$" || fail "no help window"
help=$win
keyboard_at $main || fail "the keyboard left the map for the help window at F1"
xdotool key shift+p
findwin "^Specific Point Boom\$" || fail "no point dialog"
dialog=$win
keyboard_at $dialog || fail "the keyboard is not in the point dialog"
xdotool key ctrl+a; xdotool type -- "-115000"; xdotool key Tab ctrl+a; xdotool type -- "15000"; xdotool key Return
gone $dialog || fail "point dialog stays"
keyboard_at $main || fail "the keyboard is not with the point display"
shown $help || fail "the help window went away"
# F12 in the point display writes its screen image.
xdotool key F12
for i in $(seq 1 300); do [ -s test.pcx ] && break; sleep 0.1; done
[ -s test.pcx ] || fail "F12 in the point display wrote no image"
xdotool key Escape
keyboard_at $main || fail "the keyboard is not with the map after ESC"
settled before.png || fail "the map does not settle"
# F12 on the map: the next metric, drawn anew.
xdotool key F12
changed=1
for i in $(seq 1 100); do
  settled after.png || break
  if ! compare -metric AE before.png after.png null: 2>/dev/null; then changed=0; break; fi
done
[ "$changed" = 0 ] || fail "F12 on the map changed nothing"
keyboard_at $main || fail "the keyboard left the map"
xdotool key q; xdotool keyup q
for i in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "still running after Q"
wait $pid
echo $? > status.txt
echo done > step.txt
XEOF

for wm in none openbox; do
  name="the keyboard stays with the map and the point display beside the help window, manager: $wm"
  if [ "$wm" = openbox ] && ! command -v openbox >/dev/null; then
    [ -n "${CI:-}" ] && { check "$name (openbox is not installed)" 1; continue; }
    skips=$((skips + 1))
    echo "skip $name: openbox is not installed (tools/setup.sh installs it)"
    continue
  fi
  rm -f status.txt step.txt out.txt err.txt test.pcx
  export wm DRAL
  timeout 300 bash "$xvfb_run" 1280x1024x24 bash xrun.sh >xlog.txt 2>&1
  ok=0
  status=$(cat status.txt 2>/dev/null)
  [ "$status" = 0 ] || { echo "  status ${status:-none}: $(cat step.txt 2>/dev/null)"; ok=1; }
  ! grep -q "Sanitizer\|runtime error:" err.txt || { echo "  sanitizer report"; ok=1; }
  [ "$ok" -eq 0 ] || sed 's/^/  | /' xlog.txt err.txt
  check "$name" $ok
done

echo "$passes passed, $failures failed, $skips skipped"
[ "$failures" -eq 0 ]
