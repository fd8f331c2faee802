#!/bin/bash
# Whole-program runs of dral on generated cases: start, read, window, script, end.
# Usage: program_runs.sh DRAL MKDEMO   (run in a scratch directory)
# KEEP_WORK=1 keeps the scratch directory for a look after a failed run.
set -uo pipefail
DRAL=$1
xvfb_run="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb_run.sh"
MKDEMO=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_runs.XXXXXX")
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}
# Every run is bounded: a run that would wait for somebody fails instead of hanging.
run() { timeout 60 "$@"; }

"$MKDEMO" --out . >/dev/null || { echo "FAIL mkdemo"; exit 1; }

# mkdemo makes a missing output directory, however deep.
"$MKDEMO" --out new/sub --rows 5 --rays 3 >/dev/null && test -s new/sub/DEMO.qwk && test -s new/sub/DEMO.sig
check "mkdemo --out creates a missing directory" $?

# Fontconfig keeps a small cache for the life of the process once the map's text has
# loaded a font; a leak check (sanitizer builds) would report it at exit: not this
# program's memory.
echo "leak:libfontconfig.so" > lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export QT_QPA_PLATFORM=offscreen

# A script holding 600 ends the map; the case name is found whatever its case.
echo 600 > end.scr
run "$DRAL" demo -end.scr >out.txt 2>err.txt
check "script 600 ends the run with status 0" $?

# Q from the script, after a dropped line and a blank line.
printf 'hello\n\n81\n' > q.scr
run "$DRAL" DEMO.qwk -q.scr tpc >out.txt 2>err.txt
check "script Q ends the run with status 0" $?

# A script whose name is also an option of the GUI toolkit ("-platform") is the
# script all the same, and the word after it the option letters.
echo 600 > platform
run "$DRAL" DEMO -platform tpc >out.txt 2>err.txt
check "script named like a toolkit option ends the run with status 0" $?

# No script and no display: nobody can send a key, so the run ends by itself.
run "$DRAL" DEMO >out.txt 2>err.txt
check "unattended run without a script ends by itself" $?

# The version box.
run "$DRAL" "-?" >out.txt 2>err.txt
rc=$?
grep -q "Dral Version 6.7a, June 2017" err.txt
check "version box shown, status 0" $((rc + $?))

# A missing case: the box, a cancelled dialog, the fatal stop; status 0.
run "$DRAL" NOSUCH >out.txt 2>err.txt
rc=$?
grep -q "File does not exist" err.txt && grep -q "Fatal error: you must enter a name!" err.txt
check "missing case ends with the name stop" $((rc + $?))

# A damaged result file: its code as status, fort.69 written.
printf '>BADTAG \0\0\0\0\0\0\0\0' > BAD.qwk
run "$DRAL" bad >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 1 ] && grep -q " Error reading COORDINATE SECTION record" out.txt && [ "$(cat fort.69)" = " 1" ]
check "damaged result file stops with code 1" $?

# The settings file: the first run of a case creates it with 14 records, the next
# run reads it and writes the same bytes back; a hand-edited title, position and
# level come through a run unchanged.
mkdir aux && (
  cd aux || exit 1
  "$MKDEMO" --out . >/dev/null || exit 1
  echo 600 > end.scr
  rm -f DEMO.aux
  run "$DRAL" demo -end.scr >out.txt 2>err.txt || exit 1
  [ "$(wc -l < DEMO.aux)" -eq 14 ] || exit 1
  head -n 1 DEMO.aux | grep -q '^Case: DEMO  *   10$' || exit 1
  [ "$(sed -n 6p DEMO.aux)" = "      0.78     -0.94" ] || exit 1
  cp DEMO.aux first.aux
  run "$DRAL" demo -end.scr >out.txt 2>err.txt || exit 1
  cmp -s DEMO.aux first.aux || exit 1
  { sed -n 1p first.aux
    printf '%-58s%5d\n' "Second title" 12
    sed -n 3,6p first.aux
    printf '%10.2f%10.2f\n' 0.5 -0.25
    sed -n 8,12p first.aux
    printf '%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f\n' 61 62 63 64 65 66
    sed -n 14p first.aux; } > edited.aux
  cp edited.aux DEMO.aux
  run "$DRAL" demo -end.scr >out.txt 2>err.txt || exit 1
  cmp -s DEMO.aux edited.aux || exit 1
  ls -A | grep -q '^\.dral\.' && exit 1
  exit 0
)
check "settings file created with 14 records and carried to the next runs" $?

# An unreadable settings file: the input/output error box, its status, the file kept.
(
  cd aux || exit 1
  sed '10s/^.\{20\}/      1.50       abc/' edited.aux > DEMO.aux
  cp DEMO.aux bad.aux
  run "$DRAL" demo -end.scr >out.txt 2>err.txt
  [ $? -eq 35 ] && grep -q "Input/output error 35" err.txt && grep -q "DEMO.aux" err.txt && cmp -s DEMO.aux bad.aux
)
check "unreadable settings file ends with status 35" $?

# A settings file that cannot be replaced at the end (here a folder stands in its
# place): the failure on standard error and in the status, the folder untouched,
# no new file left behind.
(
  cd aux || exit 1
  rm -f DEMO.aux && mkdir DEMO.aux && touch DEMO.aux/keep
  run "$DRAL" demo -end.scr >out.txt 2>err.txt
  [ $? -eq 33 ] && grep -q "Input/output error 33" err.txt && grep -q "DEMO.aux" err.txt &&
    [ -f DEMO.aux/keep ] && ! ls -A | grep -q '^\.dral\.'
)
check "settings file that cannot be written ends with status 33" $?


# The layer toggles from a script, then 600; a first line holding a word is dropped.
printf 'toggles\n309\n308\n311\n351\n600\n' > toggles.scr
run "$DRAL" DEMO -toggles.scr >out.txt 2>err.txt
check "script toggles each layer and ends on 600 with status 0" $?

# F7 on two metrics from a script: the table and both grid files of each, no box to
# answer (a script runs), and the run ends on 600.
rm -f DEMO_*.pdx DEMO_*.grd
printf '307\n312\n307\n600\n' > tables.scr
run "$DRAL" DEMO -tables.scr >out.txt 2>err.txt
rc=$?
ok=0
for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd DEMO_dBC.pdx DEMO_dBC.grd DEMO_dBC_CART.grd; do
  [ -s "$f" ] || { echo "missing or empty: $f"; ok=1; }
done
[ "$(ls DEMO_*.pdx | wc -l)" -eq 2 ] || ok=1
! grep -q "successfully written" err.txt || ok=1
check "script F7, F12, F7, 600 writes the table and grid files of two metrics, status 0 ($rc)" $((rc + ok))

# A case named from a sibling folder (../data/demo) keeps its files beside it even
# when the folder the run started in is removed during the run. The script is a pipe:
# once the program has opened it, the case is chosen; then the folder goes, and only
# then come F7 and 600.
mkdir -p sib/data sib/gone && "$MKDEMO" --out sib/data >/dev/null && (
  cd sib/gone || exit 1
  mkfifo ../s.fifo
  "$DRAL" ../data/demo -../s.fifo >../out.txt 2>../err.txt &
  pid=$!
  # Bounded as every run: ended after 60 s.
  (sleep 60; kill "$pid") >/dev/null 2>&1 &
  watchdog=$!
  # Opened both ways, the pipe never blocks this shell, whatever the program does.
  exec 3<>../s.fifo
  for _ in $(seq 1 600); do
    ls -l /proc/$pid/fd 2>/dev/null | grep -q 's\.fifo' && break
    sleep 0.1
  done
  cd .. && rmdir gone || exit 1
  printf '307\n600\n' >&3
  exec 3>&-
  wait $pid
  rc=$?
  kill "$watchdog" 2>/dev/null
  [ "$rc" -eq 0 ] || { cat err.txt; exit 1; }
  [ -s data/DEMO_psf.pdx ] && [ -s data/DEMO_psf.grd ] && [ "$(wc -l < data/DEMO.aux)" -eq 14 ]
)
check "case from ../data keeps its files there after the starting folder is removed" $?
rm -rf sib

# A script line without end is read through without holding it: a 96 MB line of zero
# bytes (as from /dev/zero) takes no more memory than a short script.
if command -v /usr/bin/time >/dev/null; then
  truncate -s 96M long.scr && printf '\n600\n' >> long.scr
  peak() { /usr/bin/time -f '%M' -o peak.txt "$DRAL" DEMO "-$1" >out.txt 2>err.txt && tail -n 1 peak.txt; }
  short=$(peak end.scr) && long=$(peak long.scr) && [ $((long - short)) -lt 32768 ]
  check "a 96 MB script line takes no more memory than a short script (peak KiB $short, $long)" $?
  rm -f long.scr
else
  echo "skip script line memory (/usr/bin/time missing)"
fi

# A missing script is created empty and the run goes on (and, unattended, ends).
run "$DRAL" DEMO -absent.scr >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] && [ -f absent.scr ] && [ ! -s absent.scr ]
check "missing script file is created empty" $?

# Point requests from a script: P with x and y in feet, L with longitude and latitude
# (points on the demo's footprint), R on the ray under the cursor; the line after each
# is the point display's ESC.
printf '80\n-115000 15000\n27\n76\n-118.18476 34.941144\n27\n82\n27\n600\n' > points.scr
rm -f ./*.bms
run "$DRAL" DEMO -points.scr >out.txt 2>err.txt
rc=$?
# In script mode each computed point leaves its boom file: one for P, one for L.
[ "$rc" -eq 0 ] && head -n 1 DEMO_-0115000_00015000.bms | grep -q "^1 booms at x =  -115000., y =    15000.$" &&
  [ "$(ls ./*.bms | wc -l)" -eq 2 ]
check "script P, L and R end with status 0 and the boom files of P and L" $?

# A whole point-display session from the script: P, then every mode, the axis and
# counter keys, g, F7 with the table's name on the next line, F12 and ESC, then 600.
rm -f ./*.bms ac2grnd.txt session.txt test.pcx
printf '80\n-115000 15000\n83\n82\n84\n67\n99\n262\n263\n270\n44\n46\n43\n45\n61\n259\n258\n103\n307\nsession.txt\n312\n27\n600\n' > session.scr
run "$DRAL" DEMO -session.scr >out.txt 2>err.txt
rc=$?
pcx=$(identify -format '%m %w' test.pcx 2>/dev/null)
[ "$rc" -eq 0 ] && [ -s session.txt ] && [ -s ac2grnd.txt ] && [ -s DEMO_-0115000_00015000.bms ] &&
  [ "${pcx%% *}" = "PCX" ] && [ "${pcx##* }" -gt 100 ]
check "scripted point-display session writes its table, ac2grnd.txt, test.pcx and the boom file ($rc, $pcx)" $?

# A value line that is not two numbers: the error box names the script, status 35;
# a script that ends where the numbers should be: status 34.
printf '80\n-115000 north\n600\n' > badpoint.scr
run "$DRAL" DEMO -badpoint.scr >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 35 ] && grep -q "Input/output error 35" err.txt && grep -q "Channel 20" err.txt && grep -q "badpoint.scr" err.txt
check "unreadable point values end with status 35 naming the script" $?
printf '76\n-118.18\n' > shortpoint.scr
run "$DRAL" DEMO -shortpoint.scr >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 34 ] && grep -q "shortpoint.scr" err.txt
check "point values missing at the end of the script end with status 34" $?

# Without signature records P reads no values: the same script ends normally.
mkdir noindex && cp DEMO.qwk noindex/ && (
  cd noindex || exit 1
  printf '76\n-118.18\n' > shortpoint.scr
  run "$DRAL" DEMO -shortpoint.scr >out.txt 2>err.txt
)
check "without signature records L reads no values and the run ends with status 0" $?

# The class fill on and forty PgDn from a script, then 600, in a real window: the zoom
# stops where single precision ends, so the run leaves no kit error behind, whose box
# would wait for a key at the end.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  { echo 351; for _ in $(seq 1 40); do echo 263; done; echo 600; } > deep.scr
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb \
    run bash "$xvfb_run" 1280x1024x24 timeout 20 "$DRAL" DEMO -deep.scr >out.txt 2>err.txt
  rc=$?
  check "class fill and forty PgDn then 600 in a window end at once with status 0, no kit error box ($rc)" $rc
else
  echo "skip forty PgDn in a window (Xvfb or xauth missing)"
fi

# A real window under a virtual X server, where the program waits for somebody.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null && command -v xdotool >/dev/null; then
  printf 'word\n309\n600\n' > word.scr
  echo 309 > ends.scr
  cat > xrun.sh <<XEOF
# The window of the run just started (\$pid): the one of the run before may still stand
# for a moment after its program has ended. The X server keeps its state from one program
# to the next, so a key that ends a program is let go again by hand: its window is gone
# before xdotool lets it go, and a key left down would repeat into the next program.
findwin() {
  for i in \$(seq 1 100); do
    win=\$(xdotool search --all --pid "\$pid" --name "Tarvix4 Results by Vosk Laboratories DEMO.qwk" 2>/dev/null | head -n 1)
    [ -n "\$win" ] && return 0
    sleep 0.1
  done
  return 1
}
# A script that drops its first line and ends on 600 ends the run by itself.
timeout 20 "$DRAL" DEMO -word.scr > wout.txt 2> werr.txt || exit 4
# A script that ends leaves the map waiting for the user.
"$DRAL" DEMO -ends.scr > eout.txt 2> eerr.txt &
pid=\$!
findwin || { kill \$pid; exit 3; }
sleep 1
kill -0 \$pid || exit 5
xdotool windowactivate --sync "\$win" 2>/dev/null || xdotool windowfocus "\$win"
xdotool key --window "\$win" q; xdotool keyup q
wait \$pid || exit 6
# The map as the user sees it, ended by typing Q.
"$DRAL" DEMO > xout.txt 2> xerr.txt &
pid=\$!
findwin || { kill \$pid; exit 3; }
sleep 1
if command -v import >/dev/null; then
  import -window "\$win" shot.png || { kill \$pid; exit 7; }
  [ -s shot.png ] || { kill \$pid; exit 7; }
  [ -n "\${DRAL_SHOT_DIR:-}" ] && cp shot.png "\$DRAL_SHOT_DIR/map.png"
fi
xdotool windowactivate --sync "\$win" 2>/dev/null || xdotool windowfocus "\$win"
xdotool key --window "\$win" q; xdotool keyup q
wait \$pid || exit 8
# The levels and titles dialogs in the real window: typed into and confirmed; the
# settings file written at the end holds what was typed.
rm -f DEMO.aux
"$DRAL" DEMO > dout.txt 2> derr.txt &
pid=\$!
findwin || { kill \$pid; exit 3; }
main=\$win
sleep 1
xdotool windowactivate --sync "\$main" 2>/dev/null || xdotool windowfocus "\$main"
xdotool key --window "\$main" F4
xdotool search --sync --name "^Contour Values\$" >/dev/null || { kill \$pid; exit 9; }
sleep 0.5
for v in 1 0 3 -2 0 0; do xdotool key ctrl+a; xdotool type -- "\$v"; xdotool key Tab; done
xdotool key space
sleep 1
xdotool windowactivate --sync "\$main" 2>/dev/null || xdotool windowfocus "\$main"
xdotool key --window "\$main" F5
xdotool search --sync --name "^Enter/Edit Title" >/dev/null || { kill \$pid; exit 10; }
sleep 0.5
xdotool key Tab ctrl+a; xdotool type "Typed second title"; xdotool key Return
sleep 1
xdotool windowactivate --sync "\$main" 2>/dev/null || xdotool windowfocus "\$main"
xdotool key --window "\$main" q; xdotool keyup q
wait \$pid || exit 11
sed -n 2p DEMO.aux | grep -q "^Typed second title  *18\$" || exit 12
sed -n 9p DEMO.aux | grep -q "^ *1.00 *0.00 *3.00 *-2.00 *0.00 *0.00\$" || exit 13
# The cursor panel follows the mouse over the map, and Ctrl shows the emission disc;
# judged from screenshots: the panel beside the map, the map area on the left.
command -v import >/dev/null && command -v compare >/dev/null || exit 0
"$DRAL" DEMO > mout.txt 2> merr.txt &
pid=\$!
findwin || { kill \$pid; exit 15; }
sleep 1
eval "\$(xdotool getwindowgeometry --shell "\$win")"
xdotool windowactivate --sync "\$win" 2>/dev/null || xdotool windowfocus "\$win"
shot() { sleep 0.7; import -window "\$win" "\$1" || { kill \$pid; exit 14; }; }
# Pixels that differ between two pictures in one region (w h x y).
differ() { compare -metric AE -extract "\$3x\$4+\$5+\$6" "\$1" "\$2" null: 2>&1; }
panel="\$((WIDTH * 24 / 100)) \$((HEIGHT * 55 / 100)) \$((WIDTH * 76 / 100)) \$((HEIGHT * 40 / 100))"
map="\$((WIDTH * 74 / 100)) \$((HEIGHT - 4)) 2 2"
ax=\$((WIDTH * 30 / 100)); ay=\$((HEIGHT * 40 / 100))
bx=\$((WIDTH * 45 / 100)); by=\$((HEIGHT * 60 / 100))
xdotool mousemove --window "\$win" \$ax \$ay; shot m1.png
xdotool mousemove --window "\$win" \$bx \$by; shot m2.png
xdotool keydown ctrl; xdotool mousemove --window "\$win" \$((bx + 3)) \$by; shot m3.png; xdotool keyup ctrl
xdotool mousemove --window "\$win" \$bx \$by; shot m4.png
if [ -n "\${DRAL_SHOT_DIR:-}" ]; then cp m1.png m2.png m3.png m4.png "\$DRAL_SHOT_DIR/"; fi
xdotool key --window "\$win" q; xdotool keyup q
wait \$pid || exit 19
echo "panel m1/m2: \$(differ m1.png m2.png \$panel)  map m2/m3: \$(differ m2.png m3.png \$map)  map m2/m4: \$(differ m2.png m4.png \$map)"
[ "\$(differ m1.png m2.png \$panel)" != "0" ] || exit 16    # the panel's text changed
[ "\$(differ m2.png m3.png \$map)" != "0" ] || exit 17     # Ctrl showed the disc
[ "\$(differ m2.png m4.png \$map)" = "0" ] || exit 18      # gone again, without traces
XEOF
  # The X libraries keep caches for the life of the process, which a leak check
  # would report at exit: not this program's memory.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORM=xcb run bash "$xvfb_run" 1280x1024x24 bash xrun.sh >xlog.txt 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || cat xlog.txt
  check "window under Xvfb: dropped line, waiting after the script, screenshot, F4 and F5 typed into, the panel follows the mouse, Ctrl shows the disc, Q ends with status 0 ($rc)" $rc
else
  echo "skip window under Xvfb (Xvfb, xauth or xdotool missing)"
fi

# F7 puts its three files in place as near to one instant as the system allows: each
# hidden name is made just before its own rename, the three renames follow one another
# with nothing else between them, and the folder is synced once, after the last. A sync
# between two renames would leave a kill there a mix of new and earlier files for longer.
# Seen from the system calls (strace), on files that exist from an earlier run.
if command -v strace >/dev/null; then
  mkdir f7swap && (
    cd f7swap || exit 1
    "$MKDEMO" --out . >/dev/null || exit 1
    for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do echo "earlier $f" > "$f"; done
    printf '307\n600\n' > s.scr
    # The leak check (sanitizer builds) cannot run under a tracer.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run strace -f -o trace.txt -e trace=link,linkat,rename,renameat,renameat2,fsync,fdatasync,syncfs,openat \
      "$DRAL" DEMO -s.scr >out.txt 2>err.txt || { echo "  status $?"; sed 's/^/  | /' err.txt; exit 1; }
    for f in DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd; do
      [ -s "$f" ] && [ "$(cat "$f")" != "earlier $f" ] || { echo "  $f not written"; exit 1; }
    done
    # The thread that renames the files; the folder's descriptors are told by their
    # opens, whatever thread made them.
    main=$(grep -E '^[0-9]+ +rename.*/DEMO_psf\.pdx"' trace.txt | head -n 1 | awk '{print $1}')
    [ -n "$main" ] || { echo "  no rename onto DEMO_psf.pdx"; exit 1; }
    wrong=$(awk -v main="$main" -f - trace.txt <<'AWK'
function q(line, k,   s, i) {  # the k-th quoted string of the line
  s = line
  for (i = 1; i <= k; i++) {
    if (!match(s, /"[^"]*"/)) return ""
    if (i == k) return substr(s, RSTART + 1, RLENGTH - 2)
    s = substr(s, RSTART + RLENGTH)
  }
}
function f7(path) { return path ~ /\/DEMO_psf(_CART)?\.(pdx|grd)$/ }
{
  pid = $1
  sub(/^[0-9]+ +/, "")
  call = $0; sub(/\(.*/, "", call)
  if (call == "openat") {
    if (match($0, /= [0-9]+$/)) {
      fd = substr($0, RSTART + 2)
      isdir[fd] = ($0 ~ /O_DIRECTORY/ && $0 !~ /O_TMPFILE/)
    }
    next
  }
  if (pid != main) next
  if (call !~ /^(link|linkat|rename|renameat|renameat2|fsync|fdatasync|syncfs)$/) next
  n++
  kind[n] = call
  if (call ~ /^rename/) { from[n] = q($0, 1); to[n] = q($0, 2) }
  if (call == "link") to[n] = q($0, 2)
  if (call == "linkat") to[n] = q($0, 2)
  dirsync[n] = 0
  if (call == "fsync" && match($0, /\([0-9]+\)/)) dirsync[n] = isdir[substr($0, RSTART + 1, RLENGTH - 2)]
  if (call ~ /^rename/ && f7(to[n])) { if (!first) first = n; last = n; renames++ }
}
END {
  if (renames != 3) { print "renames onto the F7 files: " renames ", not 3"; exit }
  for (i = first + 1; i < last; i++) {
    if (kind[i] ~ /^rename/ && f7(to[i])) continue
    if (kind[i] ~ /^link/ && kind[i + 1] ~ /^rename/ && to[i] == from[i + 1] && f7(to[i + 1])) continue
    print "between the renames: " kind[i] (to[i] != "" ? " " to[i] : "")
  }
  syncs = 0
  for (i = last + 1; i <= n; i++) {
    if (kind[i] ~ /^(link|rename)/) break
    if (i == last + 1 && !dirsync[i]) print "after the last rename, " kind[i] " before the folder's sync"
    if (dirsync[i]) syncs++
  }
  if (syncs != 1) print "folder synced " syncs " times after the last rename, not once"
}
AWK
)
    [ -z "$wrong" ] || { echo "$wrong" | sed 's/^/  /'; grep -E '^[0-9]+ +(link|linkat|rename|renameat2?|fsync|fdatasync|syncfs)\(' trace.txt | sed 's/^/  | /'; exit 1; }
  )
  check "F7 renames its three files back to back and syncs the folder once after the last" $?
  rm -rf f7swap
else
  echo "skip F7's renames under strace (strace missing; tools/setup.sh installs it)"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
