#!/bin/bash
# Printing through a real CUPS queue, as a user does: a private cupsd of its own with
# a cups-pdf queue as the default printer, and dral in a real window under Xvfb where
# xdotool answers the dialogs. The map and the point display are printed (F6, "Print",
# the print dialog's Print); then the queue refuses jobs and printing the map must end
# the run with failure 33 and its box.
# The Qt host's page is then printed on the same queue refusing and stopped.
# Usage: print_cups.sh DRAL MKDEMO QT_TESTS. Exits 77 (skipped) where no private
# cupsd can run.
set -uo pipefail
DRAL=$1
xvfb_run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb_run.sh"
MKDEMO=$2
QT_TESTS=$3
export PATH="$PATH:/usr/sbin:/sbin"

skip() {
  echo "skip printing through CUPS: $1"
  exit 77
}
# CI runs as root with everything tools/setup.sh installs: there a missing piece fails.
missing() {
  [ -n "${CI:-}" ] && { echo "FAIL printing through CUPS: $1"; exit 1; }
  skip "$1"
}
[ "$(id -u)" -eq 0 ] || skip "a private cupsd and the cups-pdf backend need root"
for tool in cupsd lpadmin lpstat cupsreject cupsaccept cupsdisable Xvfb xauth xdotool pdfinfo pdftoppm python3; do
  command -v "$tool" >/dev/null || missing "$tool is not installed (tools/setup.sh installs it)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || missing "the cups-pdf backend is not installed"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -r "$ppd" ] || missing "the cups-pdf PPD is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/dral_cups.XXXXXX")
# The filters run as the cupsd's user lp: they must reach the spool inside.
chmod 755 "$work"
# cups-pdf reads its settings for the instance named in the device URI from
# /etc/cups/cups-pdf-INSTANCE.conf: a file of this run's own, removed at the end.
instance=dral_$(basename "$work" | tr -c 'A-Za-z0-9\n' '_')
pdfconf=/etc/cups/cups-pdf-$instance.conf
cupsd_pid=""
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -f "$pdfconf"
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
passes=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}

# ---- the private cupsd: its own configuration, spool, state, logs and socket -------
root=$work/cups
mkdir -p "$root/etc/ppd" "$root/spool/tmp" "$root/cache" "$root/state" "$root/log" "$work/pdf" "$work/home"
cat > "$root/etc/cups-files.conf" <<EOF
ServerRoot $root/etc
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
SystemGroup root
EOF
cat > "$root/etc/cupsd.conf" <<EOF
Listen $work/cups.sock
LogLevel debug
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
# Job control files written at once, where the test reads a held job's name.
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
cat > "$pdfconf" <<EOF
Out $work/pdf
AnonDirName $work/pdf
Log $root/log
EOF
/usr/sbin/cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" >"$root/log/cupsd.out" 2>&1 &
cupsd_pid=$!
# Every CUPS client of this test, dral's print support included, asks this cupsd only.
export CUPS_SERVER=$work/cups.sock CUPS_SERVERROOT=$root/etc HOME=$work/home
unset PRINTER LPDEST
up=1
for _ in $(seq 1 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && { up=0; break; }
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$up" -ne 0 ]; then
  cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null | tail -n 5
  missing "the private cupsd did not start"
fi

queue=DralPDF
lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" 2>&1 | grep -v "deprecated"
lpadmin -d "$queue"
lpstat -d | grep -q "$queue"
check "private cupsd runs with the cups-pdf queue as the default printer" $?

cd "$work" || exit 1
"$MKDEMO" --out . >/dev/null || { echo "FAIL mkdemo"; exit 1; }

# The job's title as CUPS got it: the backends' title argument in the debug log.
jobTitles() { grep -o 'argv\[3\]="[^"]*"' "$root/log/error_log" | sed 's/^argv\[3\]="//; s/"$//'; }
# Pixels of each contour colour on the rendered page: blue, cyan, green, red, magenta.
contourColours() {
  pdftoppm -r 40 "$1" page >/dev/null 2>&1 || return 1
  python3 - page*.ppm <<'PYEOF'
import sys
def pixels(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end]); pos = end
    w, h = int(fields[1]), int(fields[2])
    body = data[pos + 1:]
    return [tuple(body[i:i + 3]) for i in range(0, 3 * w * h, 3)]
colours = {'blue': (0, 0, 255), 'cyan': (0, 255, 255), 'green': (0, 255, 0),
           'red': (255, 0, 0), 'magenta': (255, 0, 255)}
px = pixels(sys.argv[1])
found = [name for name, c in colours.items()
         if sum(1 for p in px if all(abs(p[k] - c[k]) <= 40 for k in range(3))) >= 3]
print(' '.join(found))
PYEOF
  rm -f page*.ppm
}

cat > xrun.sh <<XEOF
# Only windows of the run just started (\$pid): the main window of the run before may
# still stand for a moment after its program has ended.
findwin() {  # name pattern; sets win
  for i in \$(seq 1 100); do
    win=\$(xdotool search --all --pid "\$pid" --name "\$1" 2>/dev/null | head -n 1)
    [ -n "\$win" ] && return 0
    sleep 0.1
  done
  return 1
}
# The screen as it stands, for a look at what went wrong (DRAL_SHOT_DIR set).
shot() { [ -n "\${DRAL_SHOT_DIR:-}" ] && import -window root "\$DRAL_SHOT_DIR/cups-\$1.png"; }
focus() { xdotool windowactivate --sync "\$1" 2>/dev/null || xdotool windowfocus "\$1"; }
# A click on the dialog's button at its place in dialog units (x, y of its centre,
# the dialog's width and height): the dialogs have no keyboard focus to start with.
press() {  # dialog window, x, y, width, height
  eval "\$(xdotool getwindowgeometry --shell "\$1")"
  xdotool mousemove --window "\$1" \$((WIDTH * \$2 / \$4)) \$((HEIGHT * \$3 / \$5)) click 1
}
# F6 in the window, "Print" in its output dialog, then the print dialog's Print with
# the queue it offers.
printFrom() {  # window, caption of the output dialog, the Print button's centre and the dialog's size
  focus "\$1"
  xdotool key F6
  findwin "^\$2\\\$" || return 1
  sleep 0.5
  press "\$win" \$3 \$4 \$5 \$6
  findwin "^Print\\\$" || return 2
  sleep 1
  focus "\$win"
  xdotool key Return
  return 0
}

# The point display, then the map, printed: the display's page is its own 10.5 x
# 7.5 inches only until the map has been output.
"$DRAL" DEMO > pout.txt 2> perr.txt &
pid=\$!
findwin "Tarvix4 Results by Vosk Laboratories DEMO.qwk" || { kill \$pid; exit 3; }
main=\$win
sleep 1
focus \$main
xdotool key shift+p
findwin "^Specific Point Boom\\\$" || { shot point; kill \$pid; exit 4; }
sleep 0.5
focus \$win
xdotool key ctrl+a; xdotool type -- "-115000"; xdotool key Tab ctrl+a; xdotool type -- "15000"; xdotool key Return
sleep 2
printFrom \$main "Graphic Output Options" 29 12 128 52 || { shot point-print; kill \$pid; exit 5; }
sleep 2
focus \$main
xdotool key Escape
sleep 1
printFrom \$main "Print/Scale Options" 42 12 88 103 || { shot map-print; kill \$pid; exit 6; }
sleep 2
focus \$main
xdotool key q; xdotool keyup q  # its window is gone before the key is let go
wait \$pid || exit 7

# The queue refuses jobs: printing the map ends with failure 33 and its box.
cupsreject -r "refused by the test" $queue
"$DRAL" DEMO > rout.txt 2> rerr.txt &
pid=\$!
findwin "Tarvix4 Results by Vosk Laboratories DEMO.qwk" || { kill \$pid; exit 3; }
main=\$win
sleep 1
printFrom \$main "Print/Scale Options" 42 12 88 103 || { kill \$pid; exit 8; }
findwin "^Input/output error\\\$" || { shot refused; kill \$pid; exit 9; }
sleep 0.5
[ -n "\${DRAL_SHOT_DIR:-}" ] && import -window "\$win" "\$DRAL_SHOT_DIR/cups-refused-box.png"
focus \$win
xdotool key Return
wait \$pid
echo \$? > rstatus.txt
exit 0
XEOF

ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb \
  timeout 120 bash "$xvfb_run" 1280x1024x24 bash xrun.sh >xlog.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || { cat xlog.txt; tail -n 20 perr.txt rerr.txt 2>/dev/null; }
check "map and point display printed from the real window, then the refused print, without a hang ($rc)" $rc

# ---- the two printed jobs -------------------------------------------------------------
lpstat -W completed -o "$queue" > completed.txt 2>/dev/null
[ "$(grep -c "^$queue-" completed.txt)" -eq 2 ]
check "the queue completed both jobs" $?
titles=$(jobTitles)
echo "$titles" | grep -qx "Tarvix4 Results by Vosk Laboratories DEMO.qwk" &&
  echo "$titles" | grep -qx "DEMO.qwk point display"
rc=$?
check "the jobs carry the map window's title and the point display's ($(echo "$titles" | tr '\n' ';'))" $rc

mapfile -t pdfs < <(ls -tr "$work"/pdf/*.pdf 2>/dev/null)
[ "${#pdfs[@]}" -eq 2 ]
check "cups-pdf wrote two PDFs (${#pdfs[@]})" $?
[ -n "${DRAL_SHOT_DIR:-}" ] && cp "${pdfs[@]}" "$DRAL_SHOT_DIR/"
if [ "${#pdfs[@]}" -eq 2 ]; then
  # pdfs[0] the point display's, pdfs[1] the map's; cups-pdf puts the title in brackets.
  # A wide page is printed as an upright sheet of that size turned (CUPS's landscape).
  printed() {  # name, pdf, page size upright, title
    pdfinfo "$2" > info.txt 2>&1
    grep -q "^Pages: *1$" info.txt && grep -q "^Page size: *$3 pts" info.txt &&
      grep -qE "^Title: +\(?$4\)?$" info.txt
    local rc=$?
    check "$1 ($(grep -E '^(Title|Pages|Page size)' info.txt | tr -s ' ' | tr '\n' ';'))" $rc
  }
  printed "the point display's PDF: one page of 10.5 x 7.5 inches titled with the case" "${pdfs[0]}" \
    "540 x 756" "DEMO\.qwk point display"
  printed "the map's PDF: one page of 8 x 6 inches titled with the case" "${pdfs[1]}" \
    "432 x 576" "Tarvix4 Results by Vosk Laboratories DEMO\.qwk"
  colours=$(contourColours "${pdfs[1]}")
  [ "$(echo "$colours" | wc -w)" -ge 3 ]
  rc=$?
  check "the map's PDF shows the contours in their colours ($colours)" $rc
fi

# ---- the refused job ------------------------------------------------------------------
[ "$(cat rstatus.txt 2>/dev/null)" = "33" ]
rc=$?
check "a job the queue refuses ends the run with status 33 ($(cat rstatus.txt 2>/dev/null))" $rc
[ "$(lpstat -W all -o "$queue" 2>/dev/null | grep -c "^$queue-")" -eq 2 ] && [ "$(ls "$work"/pdf/*.pdf 2>/dev/null | wc -l)" -eq 2 ]
check "the refused job left no job and no PDF" $?

# ---- the Qt host's page on the queue, refusing and then stopped ------------------------
# The refusal's reason as the box shows it: the printer and CUPS's own words.
qtTest() {  # test name, then VARIABLE=queue
  env QT_QPA_PLATFORM=offscreen "$2" "$QT_TESTS" --gtest_filter="QtOutputTest.$1" > qt.txt 2>&1 &&
    grep -q "^\[  PASSED  \] 1 test" qt.txt && ! grep -q "SKIPPED" qt.txt
  local rc=$?
  [ "$rc" -eq 0 ] || cat qt.txt
  return $rc
}
qtTest JobThatTheCupsQueueRefusesIsReportedWithPrinterAndReason DRAL_TEST_QUEUE_REFUSING="$queue"
check "the page refused by the queue fails naming the printer and CUPS's reason" $?
# A stopped queue that accepts the job holds it: no failure, the job waits, titled
# (the job's name is in its control file in the spool).
cupsaccept "$queue" && cupsdisable "$queue"
qtTest JobHeldByAStoppedCupsQueueIsNoFailure DRAL_TEST_QUEUE_STOPPED="$queue" &&
  [ "$(lpstat -o "$queue" | grep -c "^$queue-")" -eq 1 ] &&
  grep -aq "CASE1.qwk point display" "$root/spool/c00003"
check "the page held by a stopped queue is no failure and waits in the queue with its title" $?

[ "$failures" -eq 0 ] || { echo "--- jobs"; lpstat -W all -o; }

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
