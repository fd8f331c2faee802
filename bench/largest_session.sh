#!/bin/bash
# A whole session of dral on the largest legal case (8000 rows x 365 rays, with its
# signature files), in a real window under a virtual X server.
#
#   bench/largest_session.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR (default build) holds dral, tools/mkdemo and bench/largest_info; WORK_DIR
# (default largest_session in the current directory) receives the case (written
# once, some 620 MB, kept for the next run), the outputs of the session and the
# screenshots in WORK_DIR/shots. Needs Xvfb, xauth, xdotool and ImageMagick (tools/setup.sh).
#
# Run 1, from an event script ending on 600: every key of the map's dispatch table
# that a script can give, P, p, L and l requests (one point without a boom) with every
# mode and key of the point display, and F7 on two metrics. The dialogs that wait
# for the user (F4, F5 and F6 of the map, F6 of the point display) are answered with
# ESC through xdotool, after a screenshot of the main window taken while each is up.
# Run 2, interactive: mouse moves (cursor panel), Ctrl (the emission disc), a zoom
# rectangle, a pan line and a band cancelled with ESC, R on a ray under the mouse with
# the point display's mouse readouts, P and L through their dialogs, the help window
# opened and closed, and Q. Each run must end with status 0 and nothing may hang:
# every wait is bounded.
#
# Slow (a few minutes): not part of the test suite.
set -uo pipefail
BUILD=$(cd "${1:-build}" && pwd) || exit 2
xvfb_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests" && pwd)/xvfb_run.sh"
WORK=${2:-largest_session}
DRAL=$BUILD/dral
MKDEMO=$BUILD/tools/mkdemo
INFO=$BUILD/bench/largest_info
for t in "$DRAL" "$MKDEMO" "$INFO"; do [ -x "$t" ] || { echo "missing: $t (build first)"; exit 2; }; done
for t in Xvfb xauth xdotool xwininfo import compare; do command -v $t >/dev/null || { echo "missing: $t (tools/setup.sh)"; exit 2; }; done
mkdir -p "$WORK/shots" && cd "$WORK" || exit 2
start=$(date +%s)

# The case: written once; a case left by an older generator is written anew.
if [ ! -s DEMO.sig ] || [ "$MKDEMO" -nt DEMO.sig ]; then
  rm -f DEMO.*
  "$MKDEMO" --large --out . || { echo "FAIL mkdemo"; exit 1; }
fi
rm -f DEMO.aux ./*.bms ./*.pdx ./*.grd ./*.txt test.pcx ./*.wmf
for run in ${RUNS:-run1 run2 run3}; do rm -f shots/${run}_*.png; done
eval "$("$INFO")"

# A close request (WM_DELETE_WINDOW), as a window manager sends it for the close box;
# Xvfb runs without one.
cat > closewin.py <<'PYEOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = int(sys.argv[1])
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
PYEOF

# ---- run 1: the event script --------------------------------------------------------
{
  echo "largest-case session"  # a first line without a number is dropped
  # Map: pan targets all round, each layer off and on, zoom in, out, home, End (no
  # overlay: nothing), help opened and raised, then the class fill on, shown under F5.
  printf '%s\n' 302 302 302 302 308 308 309 309 311 311 263 263 262 270 271 301 301
  printf '%s\n' 351 305 351 304 306
  # R from the script: the ray under the start position, if it has a stored signature
  # (then the ESC leaves its display; else the map passes the 27 over).
  printf '%s\n' 82 27
  # P in the fold: every mode and key of the point display.
  printf '%s\n' 80 "$FOLD_X $FOLD_Y"
  printf '%s\n' 84 67 306 262 263 261 260 270 46 62 44 60 110 109 45 43 61 103 307 fold_sig.txt
  printf '%s\n' 99 99 259 259 259 259 259 259 259 259 259 259 259 259 259 67 306
  printf '%s\n' 258 258 258 258 258 258 258 258 258 258 258 258 258 312 301
  printf '%s\n' 83 306 307 fold_spc.txt 110 110 109 109 82 306 307 fold_rss.txt 103
  printf '%s\n' 116 115 114 116 999 27
  # Two more points with a boom: lower-case p at a carpet point, L at its longitude and
  # latitude; then a point beyond the swath (no boom: three lines dropped after it).
  printf '%s\n' 112 "$CARPET_X $CARPET_Y" 84 99 27
  printf '%s\n' 76 "$CARPET_LON $CARPET_LAT" 83 27
  printf '%s\n' 80 "$NOBOOM_X $NOBOOM_Y" dropped dropped dropped
  printf '%s\n' 108 "$CARPET_LON" "$CARPET_LAT" 82 27 114 27
  # The map after the points (red x at each), under F5; F7 on two metrics, the second
  # metric's map under F4.
  printf '%s\n' 305 307 312 307 304
  # Every metric in turn back to the first, then the end.
  printf '%s\n' 312 312 312 312 312 600
} > session.scr

cat > run1.sh <<XEOF
set -u
fail() { echo "run 1: \$*"; kill \$pid 2>/dev/null; exit 1; }
shots=0
main=""
# Waits for a dialog, moves it off the map, shoots the main window, answers ESC and
# waits until the dialog has gone.
handled=" "
viewable() { xwininfo -id "\$1" 2>/dev/null | grep -q IsViewable; }
answer() {  # title, shot name or -
  local dlg="" w i
  # A dialog shown again is a new window: the one looked for is not one answered before.
  for i in \$(seq 1 3000); do
    for w in \$(xdotool search --onlyvisible --name "\$1" 2>/dev/null); do
      case "\$handled" in *" \$w "*) ;; *) dlg=\$w; break 2 ;; esac
    done
    kill -0 \$pid 2>/dev/null || fail "dral ended before dialog \"\$1\""
    sleep 0.1
  done
  [ -n "\$dlg" ] || fail "no dialog \"\$1\""
  handled="\$handled\$dlg "
  [ -n "\$main" ] || main=\$(xdotool search --name "^Tarvix4 Results" | head -n 1)
  help=\$(xdotool search --onlyvisible --name "^Tarvix4 Help\\\$" 2>/dev/null | head -n 1)
  [ -n "\$help" ] && xdotool windowmove "\$help" 1700 0
  xdotool windowmove "\$dlg" 1700 700
  sleep 1
  if [ "\$2" != - ]; then import -window "\$main" "shots/\$2" || fail "screenshot \$2"; fi
  xdotool windowfocus --sync "\$dlg" 2>/dev/null || xdotool windowfocus "\$dlg"
  xdotool key Escape
  for i in \$(seq 1 300); do
    viewable "\$dlg" || return 0
    sleep 0.1
  done
  fail "dialog \"\$1\" still up after ESC"
}
t0=\$(date +%s.%N)
timeout 900 "$DRAL" DEMO -session.scr > run1.out 2> run1.err &
pid=\$!
answer "^Enter/Edit Title" run1_01_map_fill.png
answer "^Contour Values\\\$" run1_02_map.png
answer "^Print/Scale Options\\\$" -
answer "^Graphic Output Options\\\$" run1_03_point_time_turbulence.png
answer "^Graphic Output Options\\\$" run1_04_point_time_counter.png
answer "^Graphic Output Options\\\$" run1_05_point_spectrum.png
answer "^Graphic Output Options\\\$" run1_06_point_residual_spectrum.png
answer "^Enter/Edit Title" run1_07_map_after_points.png
answer "^Contour Values\\\$" run1_08_map_metric2.png
wait \$pid
rc=\$?
echo "run 1: status \$rc after \$(awk -v a="\$t0" -v b="\$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
exit \$rc
XEOF

# ---- run 2: interactive, mouse and dialogs -------------------------------------------
cat > run2.sh <<XEOF
set -u
fail() { echo "run 2: \$*"; kill \$pid 2>/dev/null; exit 1; }
t0=\$(date +%s.%N)
timeout 600 "$DRAL" DEMO > run2.out 2> run2.err &
pid=\$!
win=""
for i in \$(seq 1 300); do
  win=\$(xdotool search --onlyvisible --name "^Tarvix4 Results by Vosk Laboratories DEMO.qwk" 2>/dev/null | head -n 1)
  [ -n "\$win" ] && break
  sleep 0.1
done
[ -n "\$win" ] || fail "no main window"
sleep 3
eval "\$(xdotool getwindowgeometry --shell "\$win")"
focus() { xdotool windowfocus --sync "\$win" 2>/dev/null || xdotool windowfocus "\$win"; }
viewable() { xwininfo -id "\$1" 2>/dev/null | grep -q IsViewable; }
# Pixel of a map point (feet) in the view: the map takes the left 3/4 of the window.
px() { echo "\$1" | awk -v x1="\$2" -v x2="\$3" -v w="\$WIDTH" '{ printf "%d", 0.75 * w * (\$1 - x1) / (x2 - x1) }'; }
py() { echo "\$1" | awk -v y1="\$2" -v y2="\$3" -v h="\$HEIGHT" '{ printf "%d", h * (y2 - \$1) / (y2 - y1) }'; }
shot() { sleep 1; import -window "\$win" "shots/\$1" || fail "screenshot \$1"; }
# The differing pixels of two screenshots.
differ() { compare -metric AE "\$1" "\$2" null: 2>&1; }
focus
# The cursor panel follows the mouse; Ctrl marks the emission point.
xdotool mousemove --window "\$win" \$((WIDTH * 30 / 100)) \$((HEIGHT * 45 / 100)); shot run2_10_map_mouse_a.png
xdotool mousemove --window "\$win" \$((WIDTH * 40 / 100)) \$((HEIGHT * 55 / 100)); shot run2_11_map_mouse_b.png
xdotool keydown ctrl; xdotool mousemove --window "\$win" \$((WIDTH * 40 / 100 + 2)) \$((HEIGHT * 55 / 100)); shot run2_12_map_ctrl_disc.png
xdotool keyup ctrl
xdotool mousemove --window "\$win" \$((WIDTH * 40 / 100)) \$((HEIGHT * 55 / 100))
[ "\$(differ shots/run2_10_map_mouse_a.png shots/run2_11_map_mouse_b.png)" != 0 ] || fail "the cursor panel did not change"
[ "\$(differ shots/run2_11_map_mouse_b.png shots/run2_12_map_ctrl_disc.png)" != 0 ] || fail "Ctrl showed no disc"
# A band cancelled with ESC, a zoom rectangle (two left clicks), a pan line (two right
# clicks), then Home.
xdotool mousemove --window "\$win" \$((WIDTH * 20 / 100)) \$((HEIGHT * 30 / 100)) click 1
sleep 0.3; xdotool mousemove --window "\$win" \$((WIDTH * 30 / 100)) \$((HEIGHT * 40 / 100)); sleep 0.3; xdotool key Escape
xdotool mousemove --window "\$win" \$((WIDTH * 25 / 100)) \$((HEIGHT * 35 / 100)) click 1
sleep 0.3; xdotool mousemove --window "\$win" \$((WIDTH * 50 / 100)) \$((HEIGHT * 65 / 100)) click 1; shot run2_13_map_zoomed.png
xdotool mousemove --window "\$win" \$((WIDTH * 30 / 100)) \$((HEIGHT * 50 / 100)) click 3
sleep 0.3; xdotool mousemove --window "\$win" \$((WIDTH * 45 / 100)) \$((HEIGHT * 50 / 100)) click 3; shot run2_14_map_panned.png
focus; xdotool key Home; sleep 2
# R on the ray nearest the view's centre that has a stored signature: zoomed in about
# the centre (PgDn four times: 1/16 of the view) until the rows lie apart by pixels.
for k in 1 2 3 4; do xdotool key Next; sleep 1; done
x1=\$(echo "$HOME_X1 $HOME_X2" | awk '{ c = (\$1 + \$2) / 2; w = (\$2 - \$1) / 32; printf "%f", c - w }')
x2=\$(echo "$HOME_X1 $HOME_X2" | awk '{ c = (\$1 + \$2) / 2; w = (\$2 - \$1) / 32; printf "%f", c + w }')
y1=\$(echo "$HOME_Y1 $HOME_Y2" | awk '{ c = (\$1 + \$2) / 2; w = (\$2 - \$1) / 32; printf "%f", c - w }')
y2=\$(echo "$HOME_Y1 $HOME_Y2" | awk '{ c = (\$1 + \$2) / 2; w = (\$2 - \$1) / 32; printf "%f", c + w }')
rx=\$(px $RAY_X \$x1 \$x2); ry=\$(py $RAY_Y \$y1 \$y2)
xdotool mousemove --window "\$win" \$rx \$ry; shot run2_15_map_ray.png
xdotool key r
sleep 3; shot run2_16_point_stored.png
[ "\$(differ shots/run2_15_map_ray.png shots/run2_16_point_stored.png)" -gt 10000 ] || fail "R showed no point display at \$rx,\$ry"
# The readouts of the point display: a left click, and a range of two right clicks.
xdotool mousemove --window "\$win" \$((WIDTH * 40 / 100)) \$((HEIGHT * 50 / 100)) click 1
xdotool mousemove --window "\$win" \$((WIDTH * 30 / 100)) \$((HEIGHT * 50 / 100)) click 3
sleep 0.3
xdotool mousemove --window "\$win" \$((WIDTH * 60 / 100)) \$((HEIGHT * 50 / 100)) click 3; shot run2_17_point_readout.png
xdotool key Escape; sleep 3
# P and L through their dialogs.
xdotool key p
dlg=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Specific Point Boom\\\$" | head -n 1)
[ -n "\$dlg" ] || fail "no point dialog"
xdotool windowfocus --sync "\$dlg" 2>/dev/null; sleep 0.5
xdotool key ctrl+a; xdotool type -- "$FOLD_X"; xdotool key Tab ctrl+a; xdotool type -- "$FOLD_Y"; xdotool key Return
sleep 3; shot run2_18_point_p_dialog.png
# F1 in the point display, then the help window's close box: the help closes and the
# display returns to the map.
focus; xdotool key F1
help=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Tarvix4 Help\\\$" | head -n 1)
[ -n "\$help" ] || fail "no help window from the point display"
sleep 1; python3 closewin.py "\$help"; sleep 3
viewable "\$help" && fail "the help window is still open after its close request"
shot run2_19_map_after_help_closed.png
[ "\$(differ shots/run2_18_point_p_dialog.png shots/run2_19_map_after_help_closed.png)" -gt 10000 ] || fail "the close request of the help window did not return to the map"
xdotool key l
dlg=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Specific Coordinate Boom\\\$" | head -n 1)
[ -n "\$dlg" ] || fail "no coordinate dialog"
xdotool windowfocus --sync "\$dlg" 2>/dev/null; sleep 0.5
xdotool key ctrl+a; xdotool type -- "$CARPET_LON"; xdotool key Tab ctrl+a; xdotool type -- "$CARPET_LAT"; xdotool key Return
sleep 3; shot run2_20_point_l_dialog.png
focus; xdotool key Escape; sleep 3
# F1 on the map opens the help window, F1 again only raises it; its close box closes
# only it.
focus; xdotool key F1
help=\$(timeout 60 xdotool search --sync --onlyvisible --name "^Tarvix4 Help\\\$" | head -n 1)
[ -n "\$help" ] || fail "no help window"
sleep 1; focus; xdotool key F1; sleep 1
[ "\$(xdotool search --onlyvisible --name "^Tarvix4 Help\\\$" | wc -l)" -eq 1 ] || fail "F1 opened a second help window"
python3 closewin.py "\$help"; sleep 2
viewable "\$help" && fail "the help window is still open after its close request"
viewable "\$win" || fail "the map closed with the help window"
# Q ends the run.
focus; xdotool key q
wait \$pid
rc=\$?
echo "run 2: status \$rc after \$(awk -v a="\$t0" -v b="\$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
exit \$rc
XEOF

# ---- run 3: the close box of the main window ends the run as Q does -------------------
cat > run3.sh <<XEOF
set -u
t0=\$(date +%s.%N)
timeout 300 "$DRAL" DEMO > run3.out 2> run3.err &
pid=\$!
win=""
for i in \$(seq 1 300); do
  win=\$(xdotool search --onlyvisible --name "^Tarvix4 Results by Vosk Laboratories DEMO.qwk" 2>/dev/null | head -n 1)
  [ -n "\$win" ] && break
  sleep 0.1
done
[ -n "\$win" ] || { echo "run 3: no main window"; kill \$pid; exit 1; }
sleep 3
python3 closewin.py "\$win"
wait \$pid
rc=\$?
echo "run 3: status \$rc after \$(awk -v a="\$t0" -v b="\$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
exit \$rc
XEOF

failures=0
# The X libraries keep caches for the life of the process: no leak check here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for run in ${RUNS:-run1 run2 run3}; do  # RUNS="run1 run3" and so on for some of them
  QT_QPA_PLATFORM=xcb timeout 1200 bash "$xvfb_run" 2400x1400x24 bash $run.sh > $run.log 2>&1
  rc=$?
  cat $run.log
  [ "$rc" -eq 0 ] || { failures=$((failures + 1)); echo "FAIL $run (status $rc); its standard error:"; tail -n 20 $run.err; }
done

# The outputs of run 1.
case " ${RUNS:-run1} " in *" run1 "*) run1=yes ;; *) run1=no ;; esac
[ $run1 = yes ] && for f in fold_sig.txt fold_spc.txt fold_rss.txt ac2grnd.txt test.pcx DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd \
         DEMO_dBC.pdx DEMO_dBC.grd DEMO_dBC_CART.grd DEMO.aux; do
  [ -s "$f" ] || { echo "FAIL missing or empty: $f"; failures=$((failures + 1)); }
done
# The boom files of the fold point and of the carpet point (P and L give the same).
[ $run1 = yes ] && for f in "$(printf 'DEMO_%08d_%08d.bms' "$FOLD_X" "$FOLD_Y")" "$(printf 'DEMO_%08d_%08d.bms' "$CARPET_X" "$CARPET_Y")"; do
  [ -s "$f" ] || { echo "FAIL missing or empty: $f"; failures=$((failures + 1)); }
done
ls shots
echo "session took $(($(date +%s) - start)) s; $failures failures"
[ "$failures" -eq 0 ]
