#!/bin/bash
# Times and memory of dral on the largest legal case (8000 rows x 365 rays, with its
# signature files), against the goals:
#   first complete map < 1 s, and at most 0.55 of the time of its peer, a 20-line
#   matplotlib script drawing the same map (bench/peer_map.py); map pass < 0.2 s
#   without the class fill, cursor panel < 16 ms per mouse move, P request to its
#   first draw < 150 ms; peak resident memory < static tables + 100 MB; F7 at most 4
#   times the time of writing its bytes the same way.
#
# Each step is measured twice by dral_bench, each time in a process of its own: in-
# process, and as the user gets it, in a process whose Qt application (the program's
# own host, offscreen) has painted the window and taken its events before the step.
# Their ratio is printed; one above 1.2 is marked "FINDING": the user sees more than
# the in-process figure tells. The goals hold for what the user sees.
#
#   bench/largest.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR (default build) holds dral, tools/mkdemo, bench/dral_bench and
# bench/largest_info; WORK_DIR (default largest_session, shared with
# largest_session.sh) receives the case, written once. REPEAT (default 5) sets the runs
# of each whole-program timing and of the peer; the median is reported. BENCH_REPEAT
# (default 3) sets the pairs of processes of each dral_bench figure. Takes several
# minutes; it is not part of the test suite.
set -uo pipefail
BUILD=$(cd "${1:-build}" && pwd) || exit 2
WORK=${2:-largest_session}
REPEAT=${REPEAT:-5}
BENCH_REPEAT=${BENCH_REPEAT:-3}
PEER=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/peer_map.py
# The peer runs on the system's own Python with its numpy and matplotlib.
PYTHON=${PYTHON:-/usr/bin/python3}
DRAL=$BUILD/dral
MKDEMO=$BUILD/tools/mkdemo
BENCH=$BUILD/bench/dral_bench
INFO=$BUILD/bench/largest_info
for t in "$DRAL" "$MKDEMO" "$BENCH" "$INFO"; do [ -x "$t" ] || { echo "missing: $t (build first)"; exit 2; }; done
[ -x /usr/bin/time ] || { echo "missing: /usr/bin/time (tools/setup.sh)"; exit 2; }
"$PYTHON" -c 'import numpy, matplotlib' 2>/dev/null ||
  { echo "missing: numpy and matplotlib for $PYTHON (python3-numpy, python3-matplotlib: tools/setup.sh)"; exit 2; }
mkdir -p "$WORK" && cd "$WORK" || exit 2
if [ ! -s DEMO.sig ] || [ "$MKDEMO" -nt DEMO.sig ]; then
  rm -f DEMO.*
  "$MKDEMO" --large --out . || { echo "FAIL mkdemo"; exit 1; }
fi
eval "$("$INFO")"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
missed=0
verdict() {  # name, value, goal, unit
  if awk -v v="$2" -v g="$3" 'BEGIN { exit !(v < g) }'; then
    printf '%-44s %10.1f %-3s (goal < %s)  met\n' "$1" "$2" "$4" "$3"
  else
    printf '%-44s %10.1f %-3s (goal < %s)  MISSED\n' "$1" "$2" "$4" "$3"
    missed=$((missed + 1))
  fi
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Seconds between two readings of the clock in nanoseconds.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'; }
# Seconds of one whole run of dral on a script; its peak resident set (KB) to rss.txt.
timed() {  # script file
  rm -f DEMO.aux
  local t0 t1 secs kb status
  t0=$(date +%s%N)
  /usr/bin/time -f "%e %M %x" -o time.txt "$DRAL" DEMO "-$1" > out.txt 2> err.txt
  t1=$(date +%s%N)
  read -r secs kb status < time.txt
  [ "$status" = 0 ] || { echo "FAIL dral on $1 ended with status $status" >&2; tail -n 5 err.txt >&2; exit 1; }
  echo "$kb" >> rss.txt
  seconds "$t0" "$t1"
}
# Seconds of one run of the peer, drawing the same case's map to peer.png.
peer() {
  local t0 t1
  t0=$(date +%s%N)
  "$PYTHON" "$PEER" DEMO.qwk peer.png > peer.out 2>&1 || { echo "FAIL peer_map.py" >&2; tail -n 5 peer.out >&2; exit 1; }
  t1=$(date +%s%N)
  seconds "$t0" "$t1"
}
# Real time (ms) of one dral_bench figure, the benchmark run alone in a process of its
# own, so that nothing an earlier benchmark did (Qt's application made, say) is in it.
bm() {  # benchmark name
  DRAL_BENCH_CASE_DIR=$PWD "$BENCH" --benchmark_filter="^$1\$" --benchmark_format=json > bm.json 2> bm.err ||
    { echo "FAIL dral_bench $1" >&2; tail -n 5 bm.err >&2; exit 1; }
  python3 -c '
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs = [b for b in json.load(open("bm.json"))["benchmarks"] if b["name"] == sys.argv[1]]
if not runs or runs[0].get("error_occurred"):
    sys.exit("dral_bench %s: %s" % (sys.argv[1], runs[0].get("error_message") if runs else "not run"))
print(runs[0]["real_time"] * scale[runs[0]["time_unit"]])
' "$1" || exit 1
}
# A step in-process and as the user gets it (after Qt has painted), BENCH_REPEAT pairs
# of processes, alternately: the medians, the median of the pairs' ratios, and the
# verdict of the user's figure against the goal ("-": none).
twins() {  # label, benchmark, goal in ms or -
  local i a b
  for i in $(seq 1 "$BENCH_REPEAT"); do
    a=$(bm "$2") || exit 1
    b=$(bm "$2_AfterQt") || exit 1
    echo "$a $b"
  done > twins.txt
  a=$(awk '{ print $1 }' twins.txt | median)
  b=$(awk '{ print $2 }' twins.txt | median)
  ratio=$(awk '{ print $2 / $1 }' twins.txt | median)
  if [ "$3" = - ]; then
    printf '%-44s %10.1f ms (no goal)\n' "$1" "$b"
  else
    verdict "$1" "$b" "$3" ms
  fi
  finding "$a" "$ratio"
}
# The in-process figure beside the user's, their ratio, and a mark above 1.2.
finding() {  # in-process ms, ratio
  printf '  in-process %.1f ms; after Qt / in-process %.2f%s\n' "$1" "$2" \
    "$(awk -v r="$2" 'BEGIN { if (r > 1.2) print "  FINDING: above 1.2" }')"
}
: > rss.txt

echo "case: $(stat -c %s DEMO.qwk) bytes result file, $(stat -c %s DEMO.sig) bytes signatures; screen: $QT_QPA_PLATFORM"
echo "static tables: FootTables $FOOTTABLES_BYTES, signature index $SIGIDX_BYTES, map tables $MAPTABLES_BYTES,"
echo "  contour work $CNTWORK_BYTES, boom work $BOOMWORK_BYTES: $STATIC_TABLES_BYTES bytes in all;" \
     "the program's zero-initialised storage (bss): $(size -A "$DRAL" | awk '$1 == ".bss" { print $2 }') bytes"

# ---- first complete map -------------------------------------------------------------
# A script holding only 600: start, settings, result file, signature index, metric
# set-up and the first map pass, then the end at once. Timed whole, so the figure holds
# the end of the run too (the settings file written, the window closed).
echo 600 > end.scr
timed end.scr > /dev/null  # the files into the page cache
peer > /dev/null           # and Python's modules
# Paired runs: the program, then its peer, REPEAT times.
for i in $(seq 1 "$REPEAT"); do
  a=$(timed end.scr) || exit 1
  b=$(peer) || exit 1
  echo "$a $b"
done > pairs.txt
awk '{ print $1 }' pairs.txt > first.txt
first=$(median < first.txt)
verdict "start to first map and end (script 600)" "$(awk -v s="$first" 'BEGIN { print s * 1000 }')" 1000 ms
printf '%-44s %10.1f ms (median of %d, paired with the runs above)\n' "the peer: bench/peer_map.py, same map to PNG" \
  "$(awk '{ print $2 * 1000 }' pairs.txt | median)" "$REPEAT"
ratio=$(awk '{ print $1 / $2 }' pairs.txt | median)
if awk -v r="$ratio" 'BEGIN { exit !(r <= 0.55) }'; then
  printf '%-44s %10.2f    (goal <= 0.55)  met\n' "first map / peer (median of the pairs)" "$ratio"
else
  printf '%-44s %10.2f    (goal <= 0.55)  MISSED\n' "first map / peer (median of the pairs)" "$ratio"
  missed=$((missed + 1))
fi
# The same run in-process, on a host that draws nothing and on the program's Qt host
# after Qt has painted (dral_bench), against the whole program.
for i in $(seq 1 "$BENCH_REPEAT"); do
  a=$(bm BM_FirstMap) || exit 1
  b=$(bm BM_FirstMap_AfterQt) || exit 1
  echo "$a $b"
done > twins.txt
fm_in=$(awk '{ print $1 }' twins.txt | median)
fm_qt=$(awk '{ print $2 }' twins.txt | median)
printf '%-44s %10.1f ms (in-process, drawing nothing)\n' "  the same run in-process" "$fm_in"
printf '%-44s %10.1f ms (in-process on the Qt host, after Qt painted)\n' "  the same run in-process" "$fm_qt"
finding "$fm_in" "$(awk '{ print $2 / $1 }' twins.txt | median)"
printf '  whole program / in-process on the Qt host %.2f%s\n' "$(awk -v a="$first" -v b="$fm_qt" 'BEGIN { print a * 1000 / b }')" \
  "$(awk -v a="$first" -v b="$fm_qt" 'BEGIN { if (a * 1000 / b > 1.2) print "  FINDING: above 1.2 (process and toolkit start, first touch of the tables, exit)" }')"
# Where that time goes, from the times at which the run opens its files.
if command -v strace >/dev/null; then
  rm -f DEMO.aux
  strace -f -qq --seccomp-bpf -ttt -e trace=openat,rename,execve,exit_group -o trace.txt "$DRAL" DEMO -end.scr > /dev/null 2>&1
  awk '
    /execve\(/ && /dral/ && !t0 { t0 = $2 }
    /openat\(.*"end.scr"/ && !ts { ts = $2 }
    /openat\(.*DEMO.qwk"/ && !tq { tq = $2 }
    /openat\(.*DEMO.ind"/ && !ti { ti = $2 }
    /openat\(.*DEMO.ens"/ && !te { te = $2 }
    # The settings file is written to a new file beside it (the last one created
    # before the rename: the contour scratch file is made the same way), renamed over
    # it when complete.
    /openat\(.*O_EXCL/ && te { ex = $2 }
    /rename\(.*DEMO.aux"/ && !ta { ta = ex }
    /exit_group/ { tx = $2 }
    END {
      printf "  under strace: program and toolkit start %.0f ms, result file %.0f ms, signature index %.0f ms,\n", (tq - t0) * 1000, (ti - tq) * 1000, (te - ti) * 1000
      printf "  metric set-up, first map pass and window close %.0f ms, settings file and exit %.0f ms\n", (ta - te) * 1000, (tx - ta) * 1000
    }' trace.txt
fi
# The same in a real window, when a virtual X server is at hand.
if command -v xvfb-run >/dev/null; then
  for i in $(seq 1 "$REPEAT"); do
    rm -f DEMO.aux
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" /usr/bin/time -f "%e" -o xtime.txt "$DRAL" DEMO -end.scr > /dev/null 2>&1
    cat xtime.txt
  done > xfirst.txt
  printf '%-44s %10.1f ms (median of %d; Xvfb start not included)\n' "the same in a window under Xvfb" \
    "$(awk -v s="$(median < xfirst.txt)" 'BEGIN { print s * 1000 }')" "$REPEAT"
fi

# ---- map pass, cursor panel, P request (dral_bench, in-process and after Qt) -----------
twins "map pass without the class fill" BM_MapPass 200
twins "map pass with the class fill" BM_MapPassWithFill -
for b in Inside LastRow FarOutside; do twins "cursor panel, mouse $b" BM_CursorPanel$b 16; done
twins "P request to first draw (time, turbulence)" BM_PtboomP_TimeTurbulence 150
twins "P request to first draw (energy spectrum)" BM_PtboomP_Spectrum 150

# ---- F7 on the whole program ------------------------------------------------------------
printf '307\n600\n' > f7.scr
for i in $(seq 1 3); do
  rm -f DEMO_*.pdx DEMO_*.grd
  timed f7.scr
done > f7.txt
f7=$(awk -v a="$(median < f7.txt)" -v b="$first" 'BEGIN { print (a - b) * 1000 }')
printf '%-44s %10.1f ms (no goal; script "307,600" less script "600")\n' "F7: table and grid files of one metric" "$f7"
twins "F7 in-process (dral_bench)" BM_F7 -
python3 -c 'import json
b = json.load(open("bm.json"))["benchmarks"][0]
print("  F7 / writing its %.0f MB the same way: %.2f (goal at most 4)" % (b["bytes"] / 1e6, b["f7_over_write"]))'
ls -l DEMO_psf.pdx DEMO_psf.grd DEMO_psf_CART.grd | awk '{ printf "  %s %d bytes\n", $9, $5 }'
rm -f DEMO_*.pdx DEMO_*.grd

# ---- peak resident memory -------------------------------------------------------------
# The largest of the runs above and of a point session: P in the fold with every mode,
# the spectra and the tables.
printf '80\n%s %s\n84\n67\n83\n307\nrss_spc.txt\n82\n84\n307\nrss_sig.txt\n27\n351\n312\n600\n' "$FOLD_X" "$FOLD_Y" > point.scr
timed point.scr > /dev/null
peak=$(sort -n rss.txt | tail -n 1)
limit=$(( (STATIC_TABLES_BYTES + 100 * 1000 * 1000) / 1024 ))
verdict "peak resident set of every run (KB)" "$peak" "$limit" KB
echo "  = static tables + $(( (peak * 1024 - STATIC_TABLES_BYTES) / 1000000 )) MB"
rm -f rss_*.txt ./*.bms bm.json bm.err twins.txt firstmap_end.scr
echo "$missed goals missed"
