#!/bin/bash
# Printing to a PDF file as a user does: dral in a real window under Xvfb, where xdotool
# answers the dialogs and picks the print dialog's "Print to File (PDF)" with a file name
# typed into it. The map and the point display are each printed to a file with room,
# which must hold a whole one-page PDF, then to a name that leads to /dev/full and onto
# a full disk, which must end the run with failure 33 and its box, never with status 0.
# The point display's metafile, named in its own file dialog as the case's result file
# with the question to replace it answered Yes, must end with failure 31, the file whole.
# Usage: print_file.sh DRAL MKDEMO. Exits 77 (skipped) where no X server can run.
set -uo pipefail
DRAL=$1
MKDEMO=$2
xvfb_run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb_run.sh"

# CI runs with everything tools/setup.sh installs: there a missing piece fails.
missing() {
  [ -n "${CI:-}" ] && { echo "FAIL printing to a PDF file: $1"; exit 1; }
  echo "skip printing to a PDF file: $1"
  exit 77
}
for tool in Xvfb xauth xdotool pdfinfo; do
  command -v "$tool" >/dev/null || missing "$tool is not installed (tools/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dral_pdffile.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$MKDEMO" --out . >/dev/null || { echo "FAIL mkdemo"; exit 1; }
mkdir home
# No print server answers: the dialog offers "Print to File (PDF)" alone, and no job
# can reach a printer of the machine.
export CUPS_SERVER=$work/no-cups.sock HOME=$work/home
unset PRINTER LPDEST
# The X libraries keep caches for the life of the process, which a leak check would
# report at exit: not this program's memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb

failures=0
passes=0
skips=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}

# A full disk: a small file system of its own (tmpfs) in a mount namespace of the
# run's own, gone with it.
disk_reason=""
mkdir probe
unshare -m mount -t tmpfs -o size=1m tmpfs probe 2>/dev/null ||
  disk_reason="no small file system can be mounted here (unshare and mount of tmpfs refused)"
rmdir probe

# One run in the window: the map (F6) or the point display (P, then F6) is printed to
# the PDF file $target, typed into the print dialog; $exists says the dialog will ask
# whether to overwrite it. A failure's box is answered. The status goes to status.txt,
# where the run stopped to step.txt.
cat > xrun.sh <<'XEOF'
# Windows are waited for, never slept for: a busy machine (a sanitizer build among other
# builds) may take seconds to show one, and a key sent before its window has the focus
# goes to another one.
findwin() {  # name pattern; sets win to a window of the run just started, shown
  for i in $(seq 1 300); do
    win=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | grep -vx "${2:-}" | head -n 1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  return 1
}
shown() { xdotool search --all --onlyvisible --pid "$pid" --name "" 2>/dev/null | grep -qx "$1"; }
gone() {  # window: waits until it is no longer shown
  for i in $(seq 1 300); do
    shown "$1" || return 0
    sleep 0.1
  done
  return 1
}
focus() {
  for i in $(seq 1 100); do
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# A click on the dialog's button at its place in dialog units (x, y of its centre,
# the dialog's width and height): the dialogs have no keyboard focus to start with.
press() {  # dialog window, x, y, width, height
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH * $2 / $4)) $((HEIGHT * $3 / $5)) click 1
}
# Where the run stopped, and the screen at that moment when DRAL_SHOT_DIR is set.
fail() {
  echo "$1" > step.txt
  [ -n "${DRAL_SHOT_DIR:-}" ] && import -window root "$DRAL_SHOT_DIR/pdffile-$what-$(basename "$target" .pdf)-failed.png"
  kill $pid
  exit 1
}
"$DRAL" DEMO > out.txt 2> err.txt &
pid=$!
findwin "Tarvix4 Results by Vosk Laboratories DEMO.qwk" || fail "no window"
main=$win
sleep 1
focus $main || fail "no focus on the window"
if [ "$what" = point ]; then
  xdotool key shift+p
  findwin "^Specific Point Boom\$" || fail "no point dialog"
  focus $win || fail "no focus on the point dialog"
  xdotool key ctrl+a; xdotool type -- "-115000"; xdotool key Tab ctrl+a; xdotool type -- "15000"; xdotool key Return
  gone $win || fail "point dialog stays"
  focus $main || fail "no focus on the point display"
  xdotool key F6
  findwin "^Graphic Output Options\$" || fail "no output dialog"
  sleep 0.5
  if [ "$how" = input ]; then
    press $win 96 12 128 52  # "WMF Output"
  else
    press $win 29 12 128 52
  fi
else
  xdotool key F6
  findwin "^Print/Scale Options\$" || fail "no output dialog"
  sleep 0.5
  press $win 42 12 88 103
fi
# The metafile's name is asked by a file dialog of its own, whose field is "File name"
# (Alt+N); the printer's by the print dialog, whose field's label has Alt+F.
title="Print"
field=alt+f
[ "$how" = input ] && { title="File output.  Enter/select file name"; field=alt+n; }
findwin "^$title\$" || fail "no file dialog"
dialog=$win
focus $dialog || fail "no focus on the file dialog"
xdotool key $field ctrl+a
xdotool type -- "$target"
# The field completes file names in a list of its own, which takes a Return meant for
# the dialog when it shows in time: Return again until the dialog has gone, or the
# question whether to overwrite the file stands over it.
question=""
for try in 1 2 3; do
  xdotool key Return
  for i in $(seq 1 100); do
    shown $dialog || break 2
    if [ "$exists" = 1 ]; then
      question=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" 2>/dev/null | grep -vx "$dialog" | head -n 1)
      [ -n "$question" ] && break 2
    fi
    sleep 0.1
  done
done
if [ "$exists" = 1 ]; then
  # "... already exists. Do you want to overwrite it?"
  [ -n "$question" ] || fail "no question whether to overwrite"
  focus $question || fail "no focus on the question"
  xdotool key alt+y
fi
gone $dialog || fail "file dialog stays"
if [ "$expect" != 0 ]; then
  findwin "^Input/output error\$" || fail "no box"
  sleep 0.5
  # The box as it stands, for a look at what it says (DRAL_SHOT_DIR set).
  [ -n "${DRAL_SHOT_DIR:-}" ] && import -window "$win" "$DRAL_SHOT_DIR/pdffile-$what-$(basename "$target" .pdf).png"
  focus $win || fail "no focus on the box"
  xdotool key Return
else
  focus $main || fail "no focus on the window after printing"
  [ "$what" = point ] && xdotool key Escape
  xdotool key q; xdotool keyup q  # its window is gone before the key is let go
fi
for i in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "still running"
wait $pid
echo $? > status.txt
echo done > step.txt
XEOF

# A run onto a full disk, inside the mount namespace that holds the disk: an earlier PDF
# of the target's name stands there; what the run left is looked at before the disk goes.
cat > disk_run.sh <<'DEOF'
xvfb_run=$1
target=$2
mount -t tmpfs -o size=1m tmpfs disk || exit 1
echo OLD > "$target"
{ dd if=/dev/zero of=disk/filler bs=64k; dd if=/dev/zero of=disk/filler2 bs=4k; } 2>/dev/null
timeout 300 bash "$xvfb_run" 1280x1024x24 bash xrun.sh
[ "$(cat "$target")" = OLD ] || echo "earlier PDF not kept ($(stat -c %s "$target") bytes)" >> disk_check.txt
left=$(ls -A disk | grep -v -e '^filler' -e "^$(basename "$target")\$")
[ -z "$left" ] || echo "new file left behind: $left" >> disk_check.txt
DEOF

# One case a line: name | what is printed | how the file is spoiled | status.
#   room   a file in the working folder, with room
#   full   a name that leads to /dev/full (a symbolic link to it)
#   disk   a file on a disk with no room left, where an earlier PDF of that name stands:
#          it must stay as it was, and no new file may be left beside it
#   input  the metafile ("WMF Output") named as the case's result file, DEMO.qwk, and
#          the question whether to replace it answered Yes: refused, the file whole
cases="
the map printed to a PDF file|map|room|0
the point display printed to a PDF file|point|room|0
the map printed to a name that leads to /dev/full|map|full|33
the point display printed to a name that leads to /dev/full|point|full|33
the map printed onto a full disk|map|disk|33
the point display printed onto a full disk|point|disk|33
the point display's metafile named as the case's result file|point|input|31
"
n=0
while IFS='|' read -r name what how expect; do
  [ -n "$name" ] || continue
  n=$((n + 1))
  if [ "$how" = disk ] && [ -n "$disk_reason" ]; then
    skips=$((skips + 1))
    echo "skip $name: $disk_reason"
    continue
  fi
  rm -f status.txt step.txt out.txt err.txt
  exists=0
  case $how in
    room) target=$work/c$n.pdf ;;
    full) target=$work/c$n.pdf; ln -s /dev/full "$target"; exists=1 ;;
    disk) target=$work/disk/c$n.pdf; mkdir -p disk; exists=1 ;;
    input) target=DEMO.qwk; exists=1; cp DEMO.qwk kept.qwk ;;
  esac
  export what how target exists expect DRAL
  if [ "$how" = disk ]; then
    # What room is left is taken, to the last page, before the program starts. The disk
    # lives only as long as its mount namespace: what the run left on it is looked at there.
    rm -f disk_check.txt
    unshare -m bash disk_run.sh "$xvfb_run" "$target" >xlog.txt 2>&1
  else
    timeout 300 bash "$xvfb_run" 1280x1024x24 bash xrun.sh >xlog.txt 2>&1
  fi
  status=$(cat status.txt 2>/dev/null)
  ok=0
  [ "$status" = "$expect" ] || { echo "  status ${status:-none} ($(cat step.txt 2>/dev/null)), not $expect"; ok=1; }
  ! grep -q "Sanitizer\|runtime error:" err.txt || { echo "  sanitizer report"; ok=1; }
  if [ "$how" = room ]; then
    pdfinfo "$target" > info.txt 2>&1
    grep -q "^Pages: *1$" info.txt || { echo "  not a whole one-page PDF:"; sed 's/^/  | /' info.txt; ok=1; }
  fi
  [ "$how" = full ] && { [ "$(readlink "$target")" = /dev/full ] || { echo "  link replaced"; ok=1; }; }
  [ "$how" = disk ] && [ -s disk_check.txt ] && { sed 's/^/  /' disk_check.txt; ok=1; }
  if [ "$how" = input ]; then
    cmp -s kept.qwk DEMO.qwk || { echo "  DEMO.qwk changed"; ok=1; }
    ! ls -A | grep -q '^\.dral\.' || { echo "  new file left behind"; ok=1; }
    mv kept.qwk DEMO.qwk
  fi
  [ "$ok" -eq 0 ] || { sed 's/^/  | /' xlog.txt err.txt; }
  check "$name: status $expect" $ok
  [ "$how" = input ] || rm -rf "$target"
  rm -rf disk
done <<< "$cases"

echo "$passes passed, $failures failed, $skips skipped"
[ "$failures" -eq 0 ]
