#!/bin/bash
# Times and memory of dral on the largest legal case (8000 rows x 365 rays, with its
# signature files), against the goals:
#   first complete map < 1 s, map pass < 0.2 s without the class fill,
#   cursor panel < 16 ms per mouse move, P request to its first draw < 150 ms,
#   peak resident memory < static tables + 100 MB. F7 is reported without a goal.
#
#   bench/largest.sh [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR (default build) holds dral, tools/mkdemo, bench/dral_bench and
# bench/largest_info; WORK_DIR (default largest_session, shared with
# largest_session.sh) receives the case, written once. REPEAT (default 5) sets the runs
# of each whole-program timing; the median is reported. Takes a few minutes; it is not
# part of the test suite.
set -uo pipefail
BUILD=$(cd "${1:-build}" && pwd) || exit 2
WORK=${2:-largest_session}
REPEAT=${REPEAT:-5}
DRAL=$BUILD/dral
MKDEMO=$BUILD/tools/mkdemo
BENCH=$BUILD/bench/dral_bench
INFO=$BUILD/bench/largest_info
for t in "$DRAL" "$MKDEMO" "$BENCH" "$INFO"; do [ -x "$t" ] || { echo "missing: $t (build first)"; exit 2; }; done
[ -x /usr/bin/time ] || { echo "missing: /usr/bin/time (tools/setup.sh)"; exit 2; }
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
# Seconds of one whole run of dral on a script; its peak resident set (KB) to rss.txt.
timed() {  # script file
  rm -f DEMO.aux
  /usr/bin/time -f "%e %M %x" -o time.txt "$DRAL" DEMO "-$1" > out.txt 2> err.txt
  read -r secs kb status < time.txt
  [ "$status" = 0 ] || { echo "FAIL dral on $1 ended with status $status" >&2; tail -n 5 err.txt >&2; exit 1; }
  echo "$kb" >> rss.txt
  echo "$secs"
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
for i in $(seq 1 "$REPEAT"); do timed end.scr; done > first.txt
first=$(median < first.txt)
verdict "start to first map and end (script 600)" "$(awk -v s="$first" 'BEGIN { print s * 1000 }')" 1000 ms
# Where that time goes, from the times at which the run opens its files.
if command -v strace >/dev/null; then
  rm -f DEMO.aux
  strace -f -qq --seccomp-bpf -ttt -e trace=openat,execve,exit_group -o trace.txt "$DRAL" DEMO -end.scr > /dev/null 2>&1
  awk '
    /execve\(/ && /dral/ && !t0 { t0 = $2 }
    /openat\(.*"end.scr"/ && !ts { ts = $2 }
    /openat\(.*DEMO.qwk"/ && !tq { tq = $2 }
    /openat\(.*DEMO.ind"/ && !ti { ti = $2 }
    /openat\(.*DEMO.ens"/ && !te { te = $2 }
    /openat\(.*DEMO.aux\./ && !ta { ta = $2 }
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

# ---- map pass, cursor panel, P request (in-process, Google Benchmark) ----------------
"$BENCH" --benchmark_filter='^BM_(MapPass|MapPassWithFill|CursorPanel.*|PtboomP_.*)$' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json > bench.json 2> bench.err ||
  { echo "FAIL dral_bench"; tail -n 5 bench.err; exit 1; }
ms() {  # median real time in ms
  python3 -c '
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in json.load(open("bench.json"))["benchmarks"]:
    if b["name"] == sys.argv[1] + "_median":
        print(b["real_time"] * scale[b["time_unit"]])
' "$1"
}
verdict "map pass without the class fill" "$(ms BM_MapPass)" 200 ms
printf '%-44s %10.1f ms (no goal)\n' "map pass with the class fill" "$(ms BM_MapPassWithFill)"
for b in Inside LastRow FarOutside; do verdict "cursor panel, mouse $b" "$(ms BM_CursorPanel$b)" 16 ms; done
verdict "P request to first draw (time, turbulence)" "$(ms BM_PtboomP_TimeTurbulence)" 150 ms
verdict "P request to first draw (energy spectrum)" "$(ms BM_PtboomP_Spectrum)" 150 ms

# ---- F7 on the whole program ------------------------------------------------------------
printf '307\n600\n' > f7.scr
for i in $(seq 1 3); do
  rm -f DEMO_*.pdx DEMO_*.grd
  timed f7.scr
done > f7.txt
f7=$(awk -v a="$(median < f7.txt)" -v b="$first" 'BEGIN { print (a - b) * 1000 }')
printf '%-44s %10.1f ms (no goal; script "307,600" less script "600")\n' "F7: table and grid files of one metric" "$f7"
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
rm -f rss_*.txt ./*.bms
echo "$missed goals missed"
