#!/bin/bash
# Printing to a PDF file as a user does: dral in a real window under Xvfb, where xdotool
# answers the dialogs and picks the print dialog's "Print to File (PDF)" with a file name
# typed into it. The map and the point display are each printed to a file with room,
# which must hold a whole one-page PDF, then to a name that leads to /dev/full and onto
# a full disk, which must end the run with failure 33 and its box, never with status 0.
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
# what happened to step.txt.
cat > xrun.sh <<'XEOF'
findwin() {  # name pattern; sets win
  for i in $(seq 1 100); do
    win=$(xdotool search --all --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  return 1
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }
# A click on the dialog's button at its place in dialog units (x, y of its centre,
# the dialog's width and height): the dialogs have no keyboard focus to start with.
press() {  # dialog window, x, y, width, height
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH * $2 / $4)) $((HEIGHT * $3 / $5)) click 1
}
step() { echo "$1" > step.txt; }
"$DRAL" DEMO > out.txt 2> err.txt &
pid=$!
findwin "Tarvix4 Results by Vosk Laboratories DEMO.qwk" || { step "no window"; kill $pid; exit 1; }
main=$win
sleep 1
focus $main
if [ "$what" = point ]; then
  xdotool key shift+p
  findwin "^Specific Point Boom\$" || { step "no point dialog"; kill $pid; exit 1; }
  sleep 0.5
  focus $win
  xdotool key ctrl+a; xdotool type -- "-115000"; xdotool key Tab ctrl+a; xdotool type -- "15000"; xdotool key Return
  sleep 2
  focus $main
  xdotool key F6
  findwin "^Graphic Output Options\$" || { step "no output dialog"; kill $pid; exit 1; }
  sleep 0.5
  press $win 29 12 128 52
else
  xdotool key F6
  findwin "^Print/Scale Options\$" || { step "no output dialog"; kill $pid; exit 1; }
  sleep 0.5
  press $win 42 12 88 103
fi
findwin "^Print\$" || { step "no print dialog"; kill $pid; exit 1; }
sleep 1
focus $win
# The output file's field (its label's key is Alt+F), its name replaced by the one typed.
xdotool key alt+f ctrl+a
xdotool type -- "$target"
xdotool key Return
if [ "$exists" = 1 ]; then
  sleep 1
  xdotool key alt+y  # "... already exists. Do you want to overwrite it?"
fi
sleep 2
if [ "$expect" = 33 ]; then
  findwin "^Input/output error\$" || { step "no box"; kill $pid; exit 1; }
  sleep 0.5
  # The box as it stands, for a look at what it says (DRAL_SHOT_DIR set).
  [ -n "${DRAL_SHOT_DIR:-}" ] && import -window "$win" "$DRAL_SHOT_DIR/pdffile-$what-$(basename "$target" .pdf).png"
  focus $win
  xdotool key Return
else
  focus $main
  [ "$what" = point ] && { xdotool key Escape; sleep 1; focus $main; }
  xdotool key q; xdotool keyup q  # its window is gone before the key is let go
fi
for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { step "still running"; kill $pid; exit 1; }
wait $pid
echo $? > status.txt
step done
XEOF

# One case a line: name | what is printed | how the file is spoiled | status.
#   room   a file in the working folder, with room
#   full   a name that leads to /dev/full (a symbolic link to it)
#   disk   a file on a disk with no room left
cases="
the map printed to a PDF file|map|room|0
the point display printed to a PDF file|point|room|0
the map printed to a name that leads to /dev/full|map|full|33
the point display printed to a name that leads to /dev/full|point|full|33
the map printed onto a full disk|map|disk|33
the point display printed onto a full disk|point|disk|33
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
    disk) target=$work/disk/c$n.pdf; mkdir -p disk ;;
  esac
  export what target exists expect DRAL
  if [ "$how" = disk ]; then
    # What room is left is taken, to the last page, before the program starts.
    unshare -m bash -c "mount -t tmpfs -o size=1m tmpfs disk &&
      { dd if=/dev/zero of=disk/filler bs=64k; dd if=/dev/zero of=disk/filler2 bs=4k; } 2>/dev/null;
      timeout 120 bash '$xvfb_run' 1280x1024x24 bash xrun.sh" >xlog.txt 2>&1
  else
    timeout 120 bash "$xvfb_run" 1280x1024x24 bash xrun.sh >xlog.txt 2>&1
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
  [ "$ok" -eq 0 ] || { sed 's/^/  | /' xlog.txt err.txt; }
  check "$name: status $expect" $ok
  rm -rf "$target" disk
done <<< "$cases"

echo "$passes passed, $failures failed, $skips skipped"
[ "$failures" -eq 0 ]
