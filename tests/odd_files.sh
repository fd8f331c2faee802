#!/bin/bash
# Whole-program runs of dral on files that are not what it expects: a point table named
# like one of the case's own inputs, a pipe in place of a signature file, and help
# files that are a pipe or a device. Every run is bounded: a run that would
# wait for good fails instead of hanging. Each must end with the status the README
# gives and leave the case's files as they were.
# Usage: odd_files.sh DRAL MKDEMO
set -uo pipefail
DRAL=$1
MKDEMO=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dral_odd.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
passes=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); echo "ok   $1"; else failures=$((failures + 1)); echo "FAIL $1"; fi
}
run() { timeout 60 "$@"; }

mkdir demo && "$MKDEMO" --out demo >/dev/null || { echo "FAIL mkdemo"; exit 1; }
echo "leak:libfontconfig.so" > lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export QT_QPA_PLATFORM=offscreen
point='80\n-115000 15000\n'  # P at a point of the demo's footprint

# A point table named like one of the case's inputs, from the script: failure 31, its
# box saying so, and the result file (or the input named) whole. The case sits in a
# folder of its own, so that the names reach it through a path.
# One case a line: the table's name | the input it leads to.
tables="
case/DEMO.qwk|case/DEMO.qwk
CASE/demo.QWK|case/DEMO.qwk
case/DEMO.sig|case/DEMO.sig
link.txt|case/DEMO.ens
case/DEMO.ind|case/DEMO.ind
case/DEMO.aux|case/DEMO.aux
"
n=0
while IFS='|' read -r table input; do
  [ -n "$table" ] || continue
  n=$((n + 1))
  (
    mkdir "t$n" && cd "t$n" || exit 1
    mkdir case && cp ../demo/DEMO.* case/ || exit 1
    ln -s case/DEMO.ens link.txt
    printf "${point}307\n%s\n27\n600\n" "$table" > s.scr
    # A settings file of the case's own, from a first run.
    printf '600\n' > end.scr
    run "$DRAL" case/demo -end.scr >out.txt 2>err.txt || exit 1
    mkdir kept && cp case/DEMO.* kept/ || exit 1
    run "$DRAL" case/demo -s.scr >out.txt 2>err.txt
    rc=$?
    ok=0
    [ "$rc" -eq 31 ] || { echo "  status $rc, not 31"; ok=1; }
    grep -q "Input/output error 31" err.txt || { echo "  no box with failure 31"; ok=1; }
    grep -qF "Channel 11, file \"$table\"" err.txt || { echo "  box does not name channel 11 and $table"; ok=1; }
    grep -qF "The file is one of the case's inputs: \"$(pwd -P)/$input\"" err.txt || { echo "  box does not say it is $input"; ok=1; }
    for f in kept/*; do cmp -s "$f" "case/${f#kept/}" || { echo "  case/${f#kept/} changed"; ok=1; }; done
    [ -L link.txt ] || { echo "  link replaced"; ok=1; }
    [ "$ok" -eq 0 ] || sed 's/^/  | /' err.txt
    exit "$ok"
  )
  check "point table named $table (the case's $input) ends with 31, the file kept" $?
done <<< "$tables"

# Any other name in the case's folder is written as before.
(
  mkdir other && cd other || exit 1
  mkdir case && cp ../demo/DEMO.* case/ || exit 1
  printf "${point}307\ncase/DEMO.txt\n27\n600\n" > s.scr
  run "$DRAL" case/demo -s.scr >out.txt 2>err.txt && [ -s case/DEMO.txt ]
)
check "point table named beside the case's inputs is written, status 0" $?

# Every other output that leads to an input is refused as the point table is: the
# picture of F12 and the ground file of key g through a link to the result file, and a
# point table named like the running script. Failure 31, the box
# saying so, every input whole and the link kept.
# One case a line: the script's keys | the link made first (name>target, or none) | the input.
others="
312|test.pcx>case/DEMO.qwk|case/DEMO.qwk
103|ac2grnd.txt>case/DEMO.qwk|case/DEMO.qwk
307\\ns.scr|none|s.scr
"
n=0
while IFS='|' read -r keys link input; do
  [ -n "$keys" ] || continue
  n=$((n + 1))
  (
    mkdir "o$n" && cd "o$n" || exit 1
    mkdir case && cp ../demo/DEMO.* case/ || exit 1
    [ "$link" = none ] || ln -s "${link#*>}" "${link%%>*}"
    printf "${point}${keys}\n27\n600\n" > s.scr
    mkdir kept && cp case/DEMO.* s.scr kept/ || exit 1
    run "$DRAL" case/demo -s.scr >out.txt 2>err.txt
    rc=$?
    ok=0
    [ "$rc" -eq 31 ] || { echo "  status $rc, not 31"; ok=1; }
    grep -qF "The file is one of the case's inputs: \"$(pwd -P)/$input\"" err.txt || { echo "  box does not say it is $input"; ok=1; }
    for f in kept/DEMO.*; do cmp -s "$f" "case/${f#kept/}" || { echo "  case/${f#kept/} changed"; ok=1; }; done
    cmp -s kept/s.scr s.scr || { echo "  script changed"; ok=1; }
    [ "$link" = none ] || [ -L "${link%%>*}" ] || { echo "  link replaced"; ok=1; }
    [ "$ok" -eq 0 ] || sed 's/^/  | /' err.txt
    exit "$ok"
  )
  check "output of keys '$keys' leading to the input $input ends with 31, the input kept" $?
done <<< "$others"

# A pipe in place of the signatures or the ray directions held the start in its open,
# before the window, for good. The case is then without signatures, as without an
# index: standard output names the file, the run goes on and ends normally, and the
# pipe stays.
for ext in sig ens; do
  (
    mkdir "fifo_$ext" && cd "fifo_$ext" || exit 1
    cp ../demo/DEMO.* . && rm -f "DEMO.$ext" && mkfifo "DEMO.$ext" || exit 1
    printf '600\n' > end.scr
    run "$DRAL" demo -end.scr >out.txt 2>err.txt
    rc=$?
    ok=0
    [ "$rc" -eq 0 ] || { echo "  status $rc"; ok=1; }
    grep -qF " Signature file $(pwd -P)/DEMO.$ext is not a regular file; no signatures are read" out.txt ||
      { echo "  no line naming DEMO.$ext"; ok=1; }
    [ -p "DEMO.$ext" ] || { echo "  DEMO.$ext is no longer a pipe"; ok=1; }
    [ "$ok" -eq 0 ] || sed 's/^/  | /' out.txt err.txt
    exit "$ok"
  )
  check "a pipe as DEMO.$ext: the start does not wait, the run ends with status 0" $?
done

# The help file behind F1, next to a copy of the program: a pipe held F1 for good, and
# a link to /dev/zero took all the memory there was and ended with an abort. Each now
# shows the reason in the help window, and the script's 600 ends the run normally.
mkdir bin && cp "$DRAL" bin/ || exit 1
cp "$(dirname "$DRAL")"/plothelp.rtf bin/ 2>/dev/null
DRALCOPY=$work/bin/$(basename "$DRAL")
for kind in pipe zero; do
  (
    mkdir "help_$kind" && cd "help_$kind" || exit 1
    cp ../demo/DEMO.* . || exit 1
    rm -f ../bin/dralhelp.rtf
    case $kind in
      pipe) mkfifo ../bin/dralhelp.rtf ;;
      zero) ln -s /dev/zero ../bin/dralhelp.rtf ;;
    esac
    printf '301\n600\n' > s.scr
    run "$DRALCOPY" demo -s.scr >out.txt 2>err.txt
    rc=$?
    [ "$rc" -eq 0 ] || { echo "  status $rc"; sed 's/^/  | /' out.txt err.txt; exit 1; }
  )
  check "F1 with a help file that is $kind ends with status 0" $?
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
